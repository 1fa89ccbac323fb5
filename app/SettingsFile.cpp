/*
 * Reads the settings file whole, and replaces it by writing a temporary file beside it and
 * renaming that over the target, so that a reader opens either the old content or the new. A save
 * holds a lock on its temporary file, and the cleanup of leftovers tries the same lock to tell a
 * running save from a dead one. The names the save creates and the pattern the cleanup accepts
 * must therefore change together.
 */
#include "app/SettingsFile.h"

#include "base/WriteAll.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kTemporarySuffixLength = 6; // mkstemp's XXXXXX

// Inode numbers are unique only within one file system, so the device has to match too.
bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Creates and locks a fresh temporary file for `target`. The lock is taken after the file
// exists, so a cleaner may remove it in between; then the path no longer names our file, and
// another name is tried.
int CreateLockedTemporary(const std::string& target, std::string& name)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Rebuilt on each attempt, since mkostemp overwrites the X's with the name it chose.
        name = target + ".XXXXXX";
        const int fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat own, there;
        if (flock(fd, LOCK_EX) == 0 && fstat(fd, &own) == 0 && lstat(name.c_str(), &there) == 0
            && SameFile(own, there))
            return fd;
        close(fd);
    }
    return -1;
}

// The rename is a change to the folder, so the folder is synced as well to make it last through a
// power loss. Failure is ignored: the new file is already in place.
void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

SettingsFileState ReadSettingsFile(const wxString& path, std::string& bytes)
{
    bytes.clear();
    const int fd = open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? SettingsFileState::Missing : SettingsFileState::Unreadable;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        // A read interrupted by a signal is repeated. On any other error the part already read is
        // dropped, so that half a file is not taken for the settings.
        if (n < 0) {
            if (errno == EINTR)
                continue;
            close(fd);
            bytes.clear();
            return SettingsFileState::Unreadable;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return SettingsFileState::Read;
}

bool ReplaceSettingsFile(const wxString& path, const std::string& bytes)
{
    const std::string target(path.fn_str());
    std::string name;
    const int fd = CreateLockedTemporary(target, name);
    if (fd < 0)
        return false;
    bool ok = fchmod(fd, 0600) == 0;
    ok = ok && WriteAllBytes(fd, bytes);
    // The data must reach the disk before the rename; otherwise a crash could leave the settings'
    // name on an empty or partial file.
    ok = ok && fsync(fd) == 0;
    // Renamed while still locked, so that no cleaner takes it for a leftover.
    ok = ok && rename(name.c_str(), target.c_str()) == 0;
    if (!ok)
        unlink(name.c_str());
    // The close stands first so that it runs after a failure too; it also releases the lock.
    ok = close(fd) == 0 && ok;
    if (ok)
        SyncFolder(std::string(wxFileName(path).GetPath().fn_str()));
    return ok;
}

bool IsSettingsTemporaryName(const wxString& name, const wxString& fileName)
{
    // For "app.conf" the name must have 8 + 1 + 6 = 15 characters, as in "app.conf.a1B2c3".
    if (name.length() != fileName.length() + 1 + kTemporarySuffixLength || !name.StartsWith(fileName + "."))
        return false;
    for (size_t i = fileName.length() + 1; i < name.length(); ++i) {
        const wxUniChar c = name[i];
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum)
            return false;
    }
    return true;
}

int RemoveStaleTemporaryFiles(const wxString& path)
{
    const wxFileName file(path);
    const std::string folder(file.GetPath().fn_str());
    const wxString fileName = file.GetFullName();
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = readdir(dir)) {
        if (!IsSettingsTemporaryName(wxString(entry->d_name, wxConvFile), fileName))
            continue;
        const std::string candidate = folder + "/" + entry->d_name;
        // A symbolic link is refused, and a FIFO with a matching name cannot block the open.
        const int fd = open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat own, there;
        // A save in progress holds the lock; a killed one released it with its process.
        if (fstat(fd, &own) == 0 && S_ISREG(own.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0
            && lstat(candidate.c_str(), &there) == 0 && SameFile(own, there)
            && unlink(candidate.c_str()) == 0)
            ++removed;
        close(fd);
    }
    closedir(dir);
    return removed;
}
