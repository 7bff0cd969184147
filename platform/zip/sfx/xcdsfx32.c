/* The self-extractor stub at the head of a Voru zid Izid package: it reads
 * the zip archive that follows it in its own file, checks every entry before
 * it writes one, unpacks the stored entries into a fresh folder and runs the
 * programs that the archive comment lists. libc only, so the package runs on
 * a machine that has nothing else of ours.
 *
 * Comment lines (UTF-8, LF): "TavexSFX 1", "folder <template>", then
 * "run <command>\t<parameters>" per program. "%t" is the temporary folder,
 * "%r" the fresh name, "%d\" the unpacked folder and "/".
 *
 * Exit: 0, or the status of the first program that failed; 2 when the
 * package is refused (nothing runs and the new folder goes).
 * Tests: platform/zip/tests/test_sfx_package.cpp. Built with XCDSFX_FUZZ the
 * stub is a function over bytes in memory that unpacks but starts nothing
 * (platform/zip/fuzz/fuzz_sfx_stub.cpp). */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef XCDSFX_FUZZ
#include <setjmp.h>
#endif

#define MAX_ENTRIES 4096
#define MAX_ARGS 64

struct entry {
    char name[256];
    uint32_t crc;
    uint32_t size;
    uint32_t data; /* offset of the data from the file's start */
    unsigned mode;
};

static unsigned char* g_file;
static size_t g_size;
static struct entry* g_entries;
static int g_count;
static char g_folder[4096];
static int g_folderFd = -1;
static int g_created;
#ifdef XCDSFX_FUZZ
static jmp_buf g_refused;
#endif

static uint16_t get16(const unsigned char* p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}
static uint32_t get32(const unsigned char* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static uint32_t g_crcTable[256];

static void crc_init(void)
{
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        g_crcTable[i] = c;
    }
}

static uint32_t crc32_of(const unsigned char* p, size_t n)
{
    uint32_t c = 0xFFFFFFFFu;
    while (n--)
        c = g_crcTable[(c ^ *p++) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

/* Removes what this run unpacked and the folder it made. */
static void remove_folder(void)
{
    if (g_folderFd >= 0) {
        for (int i = 0; i < g_created; ++i)
            unlinkat(g_folderFd, g_entries[i].name, 0);
        close(g_folderFd);
        g_folderFd = -1;
    }
    if (g_folder[0])
        rmdir(g_folder);
}

static void refuse(const char* why, const char* what)
{
    remove_folder();
#ifdef XCDSFX_FUZZ
    (void)why;
    (void)what;
    longjmp(g_refused, 1);
#else
    fprintf(stderr, "xcdsfx32: the package is refused: %s%s%s\n", why, what ? ": " : "", what ? what : "");
    exit(2);
#endif
}

#ifndef XCDSFX_FUZZ
static int read_self(void)
{
    int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size < 22 || (uint64_t)st.st_size > 0xFFFFFFFFu) {
        close(fd);
        return -1;
    }
    g_size = (size_t)st.st_size;
    g_file = malloc(g_size);
    if (!g_file) {
        close(fd);
        return -1;
    }
    size_t done = 0;
    while (done < g_size) {
        ssize_t got = read(fd, g_file + done, g_size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            close(fd);
            return -1;
        }
        done += (size_t)got;
    }
    close(fd);
    return 0;
}

#endif

/* The end record whose comment runs exactly to the end of the file. */
static const unsigned char* find_end_record(void)
{
    if (g_size < 22)
        return NULL;
    size_t lowest = g_size > 22 + 65535 ? g_size - 22 - 65535 : 0;
    for (size_t at = g_size - 22 + 1; at-- > lowest;) {
        const unsigned char* p = g_file + at;
        if (get32(p) == 0x06054b50 && at + 22 + get16(p + 20) == g_size)
            return p;
    }
    return NULL;
}

static int name_is_safe(const char* name, size_t n)
{
    if (n == 0 || n >= sizeof(g_entries[0].name))
        return 0;
    if ((n == 1 && name[0] == '.') || (n == 2 && name[0] == '.' && name[1] == '.'))
        return 0;
    for (size_t i = 0; i < n; ++i)
        if (name[i] == '/' || name[i] == '\\' || name[i] == '\0' || name[i] == ':')
            return 0;
    return 1;
}

static void check_archive(const unsigned char* end, const unsigned char** comment, size_t* commentSize)
{
    if (get16(end + 4) != 0 || get16(end + 6) != 0 || get16(end + 8) != get16(end + 10))
        refuse("a split archive", NULL);
    uint32_t count = get16(end + 10), cdSize = get32(end + 12), cdOffset = get32(end + 16);
    size_t endAt = (size_t)(end - g_file);
    if (count == 0xFFFF || cdSize == 0xFFFFFFFFu || cdOffset == 0xFFFFFFFFu)
        refuse("Zip64 records", NULL);
    if ((uint64_t)cdOffset + cdSize != endAt)
        refuse("the central directory is not where the end record says", NULL);
    if (count == 0 || count > MAX_ENTRIES)
        refuse("no entries or too many", NULL);
    *comment = end + 22;
    *commentSize = get16(end + 20);

    g_entries = calloc(count, sizeof(struct entry));
    if (!g_entries)
        refuse("out of memory", NULL);
    const unsigned char *p = g_file + cdOffset, *cdEnd = g_file + endAt;
    for (uint32_t i = 0; i < count; ++i) {
        if (cdEnd - p < 46 || get32(p) != 0x02014b50)
            refuse("a damaged central directory", NULL);
        uint16_t flags = get16(p + 8), method = get16(p + 10);
        uint32_t crc = get32(p + 16), packed = get32(p + 20), size = get32(p + 24);
        uint16_t n = get16(p + 28), extra = get16(p + 30), note = get16(p + 32);
        uint16_t disk = get16(p + 34);
        uint32_t external = get32(p + 38), local = get32(p + 42);
        unsigned host = p[5];
        if ((size_t)(cdEnd - p) < 46u + n + extra + note)
            refuse("a damaged central directory", NULL);
        const char* name = (const char*)p + 46;
        char shown[256];
        snprintf(shown, sizeof shown, "%.*s", (int)(n < 200 ? n : 200), name);
        if (!name_is_safe(name, n))
            refuse("an unsafe name", shown);
        if (method != 0 || packed != size)
            refuse("an entry that is not stored", shown);
        if (flags & 0x0009)
            refuse("an encrypted entry or one with a data descriptor", shown);
        if (disk != 0)
            refuse("a split archive", shown);
        unsigned mode = 0644;
        if (host == 3 && (external >> 16) != 0) {
            unsigned unixMode = external >> 16;
            if ((unixMode & S_IFMT) != S_IFREG)
                refuse("a link, folder or device entry", shown);
            mode = unixMode & 0755;
        }
        /* The local header must say what the central one says. */
        if ((uint64_t)local + 30 > cdOffset)
            refuse("a local header outside the archive", shown);
        const unsigned char* l = g_file + local;
        if (get32(l) != 0x04034b50 || get16(l + 8) != method || (get16(l + 6) & 0x0009) != (flags & 0x0009) ||
            get32(l + 14) != crc || get32(l + 18) != packed || get32(l + 22) != size || get16(l + 26) != n ||
            (uint64_t)local + 30 + n > cdOffset || memcmp(l + 30, name, n) != 0)
            refuse("a local header that does not match", shown);
        uint64_t data = (uint64_t)local + 30 + n + get16(l + 28);
        if (data + size > cdOffset)
            refuse("entry data outside the archive", shown);
        for (uint32_t k = 0; k < i; ++k)
            if (strlen(g_entries[k].name) == n && strncasecmp(g_entries[k].name, name, n) == 0)
                refuse("a repeated name", shown);
        struct entry* e = &g_entries[i];
        memcpy(e->name, name, n);
        e->name[n] = '\0';
        e->crc = crc;
        e->size = size;
        e->data = (uint32_t)data;
        e->mode = mode;
        p += 46 + n + extra + note;
    }
    g_count = (int)count;
}

static void make_folder(const char* line, size_t n)
{
#ifdef XCDSFX_FUZZ
    /* Fuzzing keeps every folder below TMPDIR. */
    if (n < 3 || memcmp(line, "%t", 2) != 0 || (line[2] != '/' && line[2] != '\\') || memmem(line, n, "..", 2))
        refuse("a folder outside TMPDIR", NULL);
#endif
    const char* tmp = getenv("TMPDIR");
    if (!tmp || !*tmp)
        tmp = "/tmp";
    size_t at = 0;
    for (size_t i = 0; i < n; ++i) {
        const char* add = NULL;
        char one[2] = {line[i] == '\\' ? '/' : line[i], 0};
        if (line[i] == '%' && i + 1 < n && line[i + 1] == 't') {
            add = tmp;
            ++i;
        } else if (line[i] == '%' && i + 1 < n && line[i + 1] == 'r') {
            add = "tavexsfx-XXXXXX";
            ++i;
        } else {
            add = one;
        }
        size_t len = strlen(add);
        if (at + len + 1 >= sizeof g_folder)
            refuse("the folder name is too long", NULL);
        memcpy(g_folder + at, add, len);
        at += len;
    }
    g_folder[at] = '\0';
    if (at < 6 || strcmp(g_folder + at - 6, "XXXXXX") != 0)
        refuse("the folder template has no fresh name", NULL);
    if (!mkdtemp(g_folder)) {
        g_folder[0] = '\0';
        refuse("the folder cannot be made", strerror(errno));
    }
    g_folderFd = open(g_folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (g_folderFd < 0)
        refuse("the folder cannot be opened", strerror(errno));
}

static void extract_all(void)
{
    for (int i = 0; i < g_count; ++i) {
        struct entry* e = &g_entries[i];
        if (crc32_of(g_file + e->data, e->size) != e->crc)
            refuse("a damaged entry", e->name);
    }
    for (int i = 0; i < g_count; ++i) {
        struct entry* e = &g_entries[i];
        int fd = openat(g_folderFd, e->name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, e->mode);
        if (fd < 0)
            refuse("an entry cannot be written", e->name);
        g_created = i + 1;
        size_t done = 0;
        while (done < e->size) {
            ssize_t put = write(fd, g_file + e->data + done, e->size - done);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                close(fd);
                refuse("an entry cannot be written", e->name);
            }
            done += (size_t)put;
        }
        if (fchmod(fd, e->mode) != 0 || close(fd) != 0)
            refuse("an entry cannot be written", e->name);
    }
    close(g_folderFd);
    g_folderFd = -1;
}

static void free_words(char** words)
{
    for (; *words; ++words)
        free(*words);
}

/* Splits at blanks, double quotes grouping; "%d\" becomes the folder and "/".
   On failure nothing stays allocated. */
static int split_words(const char* text, size_t n, char** words, int max)
{
    int count = 0;
    size_t i = 0;
    while (i < n) {
        while (i < n && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= n)
            break;
        size_t cap = n + (strlen(g_folder) + 1) * (n / 3 + 1) + 1;
        char *word = malloc(cap), *out = word;
        if (!word) {
            words[count] = NULL;
            free_words(words);
            return -1;
        }
        int quoted = 0;
        while (i < n && (quoted || (text[i] != ' ' && text[i] != '\t'))) {
            if (text[i] == '"') {
                quoted = !quoted;
                ++i;
            } else if (text[i] == '%' && i + 2 < n && text[i + 1] == 'd' && text[i + 2] == '\\') {
                size_t len = strlen(g_folder);
                memcpy(out, g_folder, len);
                out += len;
                *out++ = '/';
                i += 3;
            } else {
                *out++ = text[i++];
            }
        }
        *out = '\0';
        if (count + 1 >= max) {
            free(word);
            words[count] = NULL;
            free_words(words);
            return -1;
        }
        words[count++] = word;
    }
    words[count] = NULL;
    return count;
}

static int wait_for(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return 127;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 127;
}

static int run_words(char** command, char** args)
{
    /* The command must name an entry of this package. */
    size_t folderSize = strlen(g_folder);
    const char* named = NULL;
    if (strncmp(command[0], g_folder, folderSize) == 0 && command[0][folderSize] == '/')
        named = command[0] + folderSize + 1;
    const struct entry* e = NULL;
    for (int i = 0; named && i < g_count; ++i)
        if (strcasecmp(g_entries[i].name, named) == 0)
            e = &g_entries[i];
    if (!e) {
        fprintf(stderr, "xcdsfx32: %s is not in the package\n", command[0]);
        return 127;
    }
    char path[4096 + 260];
    snprintf(path, sizeof path, "%s/%s", g_folder, e->name);
#ifdef XCDSFX_FUZZ
    return 0;
#endif
    fflush(NULL);
    pid_t pid = fork();
    if (pid < 0)
        return 127;
    if (pid == 0) {
        if (e->mode & 0100) {
            /* Programs find the libraries and the Qt plug-in packed beside them. */
            const char* old = getenv("LD_LIBRARY_PATH");
            char* libs = malloc(folderSize + (old ? strlen(old) : 0) + 2);
            if (libs) {
                sprintf(libs, "%s%s%s", g_folder, old && *old ? ":" : "", old && *old ? old : "");
                setenv("LD_LIBRARY_PATH", libs, 1);
            }
            setenv("QT_QPA_PLATFORM_PLUGIN_PATH", g_folder, 1);
            args[0] = path;
            execv(path, args);
        } else {
            char* open[] = {"xdg-open", path, NULL};
            execvp(open[0], open);
        }
        fprintf(stderr, "xcdsfx32: %s cannot be started: %s\n", path, strerror(errno));
        _exit(127);
    }
    return wait_for(pid);
}

static int run_line(const char* line, size_t n)
{
    const char* tab = memchr(line, '\t', n);
    size_t commandSize = tab ? (size_t)(tab - line) : n;
    char* command[2] = {NULL, NULL};
    char* args[MAX_ARGS];
    args[1] = NULL;
    int words = split_words(line, commandSize, command, 2);
    if (words != 1) {
        if (words > 0)
            free_words(command);
        fprintf(stderr, "xcdsfx32: a run line without one command\n");
        return 127;
    }
    int argc = tab ? split_words(tab + 1, n - commandSize - 1, args + 1, MAX_ARGS - 1) : 0;
    if (argc < 0) {
        free_words(command);
        fprintf(stderr, "xcdsfx32: too many parameters\n");
        return 127;
    }
    args[argc + 1] = NULL;
    int result = run_words(command, args);
    free_words(command);
    free_words(args + 1);
    return result;
}

/* Everything after reading the file: checks it, unpacks it and runs its
   programs. */
static int unpack_and_run(void)
{
    const unsigned char* end = find_end_record();
    if (!end)
        refuse("no archive", NULL);
    const unsigned char* comment = NULL;
    size_t commentSize = 0;
    check_archive(end, &comment, &commentSize);

    /* The lines: the head, the folder, then the programs. */
    const char* lines[MAX_ARGS + 2];
    size_t sizes[MAX_ARGS + 2];
    int lineCount = 0;
    const char *p = (const char*)comment, *stop = p + commentSize;
    while (p < stop) {
        const char* nl = memchr(p, '\n', (size_t)(stop - p));
        if (!nl)
            refuse("a comment line without its end", NULL);
        if (lineCount == MAX_ARGS + 2)
            refuse("too many comment lines", NULL);
        lines[lineCount] = p;
        sizes[lineCount++] = (size_t)(nl - p);
        p = nl + 1;
    }
    if (lineCount < 2 || sizes[0] != 10 || memcmp(lines[0], "TavexSFX 1", 10) != 0)
        refuse("not a package of this kind", NULL);
    if (sizes[1] < 8 || memcmp(lines[1], "folder ", 7) != 0)
        refuse("no folder line", NULL);
    for (int i = 2; i < lineCount; ++i)
        if (sizes[i] < 5 || memcmp(lines[i], "run ", 4) != 0)
            refuse("an unknown comment line", NULL);

    make_folder(lines[1] + 7, sizes[1] - 7);
    extract_all();
    int result = 0;
    for (int i = 2; i < lineCount; ++i) {
        int status = run_line(lines[i] + 4, sizes[i] - 4);
        if (status != 0 && result == 0)
            result = status;
    }
    return result;
}

#ifdef XCDSFX_FUZZ
/* The package's bytes instead of the program's own file; TMPDIR holds what it
   unpacks. 0 when unpacked, 2 when refused (the folder gone). */
int xcdsfx_unpack_bytes(const unsigned char* data, size_t size)
{
    static int crcReady;
    if (!crcReady) {
        crc_init();
        crcReady = 1;
    }
    g_file = (unsigned char*)data;
    g_size = size;
    g_entries = NULL;
    g_count = 0;
    g_folder[0] = '\0';
    g_folderFd = -1;
    g_created = 0;
    int result = 2;
    if (setjmp(g_refused) == 0)
        result = unpack_and_run();
    free(g_entries);
    g_entries = NULL;
    return result;
}
#else
int main(void)
{
    crc_init();
    if (read_self() != 0) {
        fprintf(stderr, "xcdsfx32: the package cannot be read\n");
        return 2;
    }
    return unpack_and_run();
}
#endif
