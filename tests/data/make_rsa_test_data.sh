#!/usr/bin/env bash
# Regenerates the RSA test data: a 4096-bit test key pair (test data only, never used by the game),
# its public key in both PEM forms, a second public key, and a PKCS #1 v1.5 signature of a fixed text.
set -euo pipefail
cd "$(dirname "$0")"
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:4096 -out rsa_test_private.pem
openssl pkey -in rsa_test_private.pem -pubout -out rsa_test_public.pem
openssl rsa -in rsa_test_private.pem -RSAPublicKey_out -out rsa_test_public_pkcs1.pem
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:4096 | openssl pkey -pubout -out rsa_other_public.pem
printf '%s' "9e107d9d372bb6826bd81d3542a419d6" |
    openssl pkeyutl -sign -inkey rsa_test_private.pem -pkeyopt rsa_padding_mode:pkcs1 | base64 -w0 \
    > rsa_test_signature.b64
