/*
 * Sets and clears the Linux immutable attribute through a file descriptor; the destructor clears
 * it only if the constructor managed to set it.
 */
#include "support/TestFiles.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tarvelo::test {

QString TestSourceDir() { return QStringLiteral(TARVELO_TEST_SOURCE_DIR); }

TImmutableFile::TImmutableFile(const QString& path) : path_(QFile::encodeName(path)) { set_ = Flag(true); }

TImmutableFile::~TImmutableFile() {
    if (set_) Flag(false);
}

bool TImmutableFile::Flag(bool on) {
    const int fd = ::open(path_.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // The other attributes just read are kept, since the second call writes the whole set back.
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

}  // namespace tarvelo::test
