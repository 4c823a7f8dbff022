/* Loaded before everything else into every test process (LD_PRELOAD, tests/CMakeLists.txt):
 * the flushes of files to the disk return at once, done. The program asks for them where a
 * record must survive a power cut (SQLite's commits, a file saved whole); no test cuts the
 * power, and nothing a process reads depends on them, as the files' contents are the same
 * with or without. On the test machines they were most of the kernel's time in a suite
 * that writes records, and most of its waiting. */
int fsync(int fd);
int fdatasync(int fd);

int fsync(int fd) {
    (void)fd;
    return 0;
}

int fdatasync(int fd) {
    (void)fd;
    return 0;
}
