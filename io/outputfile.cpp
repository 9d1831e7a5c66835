// SPDX-License-Identifier: MIT
#include "outputfile.h"

#include "systemerror.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace tarvix {

OutputFile::OutputFile(std::string path)
    : path_(std::move(path))
{
    do
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
        throw pathFailure(path_, errno);
}

OutputFile::~OutputFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void OutputFile::write(std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = ::write(fd_, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw pathFailure(path_, errno);
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
}

void OutputFile::close()
{
    // The descriptor is gone whatever close reports, so it is never closed twice.
    const int result = ::close(std::exchange(fd_, -1));
    if (result != 0)
        throw pathFailure(path_, errno);
}

} // namespace tarvix
