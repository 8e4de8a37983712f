// libsndfile leaks libvorbis's setup (about 6 KB) when it fails to open a damaged Ogg file; that is not ours
// to fix, and the damaged-file tests would otherwise fail the leak check.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:vorbis_info_init\n";
}
