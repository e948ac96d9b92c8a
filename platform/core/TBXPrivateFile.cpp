/*
 * Reads, replaces and creates small files through POSIX calls, checking what kind of object has a
 * name before its content is used. Reading examines the name, opens it, and takes the bytes only
 * if the descriptor belongs to the object examined. Writing fills a temporary copy beside the
 * target and renames it over the target as the last step. A copy that never reached its rename is
 * recognised later by the same name pattern. No state is kept between calls.
 */
#include "TBXPrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary copy of a write: the name, a dot and six letters or digits
// (mkstemp's form, which is also the one of the copies earlier versions left).
constexpr int kPrivateFileCopyLetters = 6;

// For the name "a.json" the entry "a.json.Xy12Z9" matches (6 + 1 + 6 = 13 bytes, dot at index 6),
// while "a.json.bak" fails on its length.
bool isStaleCopyName(const QByteArray &entry, const QByteArray &name)
{
    // The length is compared first, which keeps the index of the dot inside the entry.
    if (entry.size() != name.size() + 1 + kPrivateFileCopyLetters || !entry.startsWith(name)
        || entry.at(name.size()) != '.')
        return false;
    for (qsizetype i = name.size() + 1; i < entry.size(); ++i) {
        const char c = entry.at(i);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

bool writeAllTo(int fd, const QByteArray &data)
{
    // write may take fewer bytes than offered, so each round continues after those already taken.
    // Empty data succeeds without a call.
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

std::optional<QByteArray> TBXPrivateFile::read(const QString &path, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    // lstat describes a link itself, where stat would describe its target and hide the link from
    // the next test.
    if (::lstat(name.constData(), &info) != 0)
        return std::nullopt;
    // A link may point anywhere (a device that never ends); a pipe blocks.
    if (S_ISLNK(info.st_mode) || (S_ISREG(info.st_mode) && info.st_size == 0)) {
        ::unlink(name.constData());
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode) || info.st_size > maxBytes)
        return std::nullopt;
    // The name can change between lstat and open: O_NOFOLLOW then fails on a link, and O_NONBLOCK
    // keeps a pipe from holding up the open.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> result;
    struct stat opened;
    // The file read must be the one examined, and still a small regular file.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == info.st_dev
        && opened.st_ino == info.st_ino && opened.st_size <= maxBytes) {
        // The size comes from the open descriptor and is already bounded by maxBytes. The buffer
        // may start uninitialised because it is handed out only when completely filled.
        QByteArray data(qsizetype(opened.st_size), Qt::Uninitialized);
        qsizetype done = 0;
        while (done < data.size()) {
            const ssize_t n = ::read(fd, data.data() + done, size_t(data.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            // Zero means that the file became shorter meanwhile; done then stays below the size
            // and nothing is returned.
            if (n <= 0)
                break;
            done += n;
        }
        if (done == data.size())
            result = std::move(data);
    }
    ::close(fd);
    return result;
}

bool TBXPrivateFile::write(const QString &path, const QByteArray &data)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QDir().mkpath(QFileInfo(absolute).absolutePath());
    const QByteArray name = QFile::encodeName(absolute);
    // mkstemp makes a new owner-only file and never opens one already there.
    QByteArray copy = name + '.' + QByteArray(kPrivateFileCopyLetters, 'X');
    // mkostemp replaces the X letters inside copy itself, so the rename and the unlink below use
    // the name really made.
    const int fd = ::mkostemp(copy.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // The data must be on the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAllTo(fd, data) && ::fsync(fd) == 0;
    // close stands first so that it also runs when an earlier step failed.
    ok = ::close(fd) == 0 && ok;
    // rename replaces whatever has the name, a link included, as one step.
    ok = ok && ::rename(copy.constData(), name.constData()) == 0;
    if (!ok)
        ::unlink(copy.constData());
    return ok;
}

bool TBXPrivateFile::prepare(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    struct stat info;
    if (::lstat(name.constData(), &info) == 0) {
        if (S_ISLNK(info.st_mode))
            ::unlink(name.constData());
        else if (!S_ISREG(info.st_mode))
            return false;
    }
    // Without O_TRUNC a file already there keeps its content. The mode given here applies only to
    // a new file, hence the fchmod below for an existing one.
    const int fd = ::open(name.constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    struct stat opened;
    const bool ok = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)
                    && ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    ::close(fd);
    return ok;
}

void TBXPrivateFile::removeStaleCopies(const QString &path)
{
    const QFileInfo file(path);
    const QByteArray directory = QFile::encodeName(file.absolutePath());
    const QByteArray name = QFile::encodeName(file.fileName());
    DIR *entries = ::opendir(directory.constData());
    if (!entries)
        return;
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray entryName(entry->d_name);
        if (!isStaleCopyName(entryName, name))
            continue;
        const QByteArray copy = directory + '/' + entryName;
        // A directory whose name happens to match is left alone.
        struct stat info;
        if (::lstat(copy.constData(), &info) == 0 && !S_ISDIR(info.st_mode))
            ::unlink(copy.constData());
    }
    ::closedir(entries);
}
