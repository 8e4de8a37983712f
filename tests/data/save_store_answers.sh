#!/usr/bin/env bash
# Recomputes the known answers of the save-store tests with the openssl command line, independently
# of the game's code: derives key and IV from the test key texts, then enciphers each text.
set -euo pipefail
key_text='QuorvelTestKey-0123456789ABCDEF!'
iv_text='TestIv-fedcba987'

derive() {
    python3 -c '
import sys
b = sys.argv[1].encode("ascii")
rev = lambda x: int(format(x, "08b")[::-1], 2)
print(bytes(rev(b[i]) ^ b[(i + 1) % len(b)] for i in range(len(b))).hex())' "$1"
}
key=$(derive "$key_text")
iv=$(derive "$iv_text")
echo "key $key"
echo "iv  $iv"
for text in "settings.speed" "3.5" "True" "False" "-42" "2024-03-01T08:05:09.1234567Z" "你好，世界" "" \
            "abcdefghijklmno" "abcdefghijklmnop"; do
    printf '%-32s %s\n' "\"$text\"" "$(printf '%s' "$text" | openssl enc -aes-256-cbc -K "$key" -iv "$iv" | base64 -w0)"
done
