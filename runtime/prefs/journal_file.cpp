#include "runtime/prefs/journal_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace runtime {
namespace {

// The space the journal is given when the store opens (beyond what it holds then), so that a
// full disk shows then rather than in the middle of a game.
constexpr std::size_t kReserve = 1024 * 1024;

// Keeps the compiler from moving the stores on either side past each other. A kill stops the
// thread between two instructions, and the kernel then has every store made before that point:
// program order is all that counts, as for a signal handler on this thread.
void InOrder() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

std::atomic<JournalFault> faultHook{nullptr};

// The errno code a test has the next call of this kind fail with; 0: none.
int Fault(JournalCall call) {
  const JournalFault fault = faultHook.load(std::memory_order_acquire);
  return fault != nullptr ? fault(call) : 0;
}

std::string Text(int error) {
  return std::strerror(error);
}

// Whether what follows the sound records is the way a journal ends: the file's end, a record cut
// short by a kill (everything but its magic word, which goes in last), space never written
// (zeros), or records already in the database (frames up to old). A record being emptied away
// looks like one cut short: its magic word goes first, its length last.
bool EndsCleanly(std::string_view rest, std::uint64_t old) {
  for (;;) {
    if (rest.size() < record::kHeaderSize) return true;
    const std::uint32_t magic = record::GetU32(rest.data());
    if (magic == record::kMagic) {
      if (record::GetU32(rest.data() + 4) > rest.size() - record::kHeaderSize) return true;
      const auto sound = record::Read(rest);
      if (!sound || sound->frame > old) return false;
      rest.remove_prefix(sound->size);
      continue;
    }
    if (magic != 0) return false;
    const std::uint32_t length = record::GetU32(rest.data() + 4);
    if (length > rest.size() - record::kHeaderSize) return false;
    const std::string_view after = rest.substr(record::kHeaderSize + length);
    return std::all_of(after.begin(), after.end(), [](char c) { return c == '\0'; });
  }
}

}  // namespace

void SetJournalFault(JournalFault fault) {
  faultHook.store(fault, std::memory_order_release);
}

JournalScan ScanJournal(std::string_view bytes, std::uint64_t applied) {
  JournalScan scan;
  while (scan.soundBytes < bytes.size()) {
    const auto sound = record::Read(bytes.substr(scan.soundBytes));
    if (!sound || (!scan.records.empty() && sound->frame != scan.lastFrame + 1)) break;
    scan.records.push_back(*sound);
    scan.lastFrame = sound->frame;
    scan.soundBytes += sound->size;
  }
  scan.damaged = !EndsCleanly(bytes.substr(scan.soundBytes), std::max(applied, scan.lastFrame));
  return scan;
}

JournalFile::JournalFile(const std::filesystem::path& path) {
  if (const int fault = Fault(JournalCall::Open); fault != 0) {
    error_ = fault;
    return;
  }
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  int rc;
  do {
    rc = flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    owned_ = true;
  } else if (errno != EWOULDBLOCK) {
    error_ = errno;
    close(fd_);  // it was never written: nothing to lose whatever close says
    fd_ = -1;
  }
}

JournalFile::~JournalFile() {
  std::string problem;
  Close(false, problem);
}

std::size_t JournalFile::SizeOnDisk() const {
  struct stat info {};
  if (fd_ < 0 || fstat(fd_, &info) != 0) return 0;
  return static_cast<std::size_t>(info.st_size);
}

bool JournalFile::ReadAll(std::string& bytes, int& error) const {
  bytes.clear();
  if (const int fault = Fault(JournalCall::Read); fault != 0) {
    error = fault;
    return false;
  }
  struct stat info {};
  if (fstat(fd_, &info) != 0) {
    error = errno;
    return false;
  }
  bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = pread(fd_, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return false;
    }
    if (n == 0) break;  // it got shorter meanwhile: what is there is all of it
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return true;
}

bool JournalFile::Map(std::size_t keep, std::string& problem) {
  if (const int fault = Fault(JournalCall::Allocate); fault != 0) {
    problem = Text(fault);
    return false;
  }
  if (ftruncate(fd_, static_cast<off_t>(keep)) != 0) {
    problem = Text(errno);
    return false;
  }
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t size = (keep + kReserve + page - 1) / page * page;
  // Everything in the file after the records is zero, as the appends need.
  int rc = Fault(JournalCall::Allocate);
  if (rc == 0) rc = posix_fallocate(fd_, 0, static_cast<off_t>(size));
  int mapFault = rc == 0 ? Fault(JournalCall::Map) : 0;
  void* map = rc == 0 && mapFault == 0
                  ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0)
                  : MAP_FAILED;
  if (rc != 0 || map == MAP_FAILED) {
    problem = Text(rc != 0 ? rc : mapFault != 0 ? mapFault : errno);
    // The space reserved is zeros, which an opening reads as unused: cutting it off again only
    // tidies up.
    if (ftruncate(fd_, static_cast<off_t>(keep)) != 0) {
      problem += "; its reserved space stays: " + Text(errno);
    }
    return false;
  }
  map_ = static_cast<char*>(map);
  mapSize_ = size;
  size_ = keep;
  return true;
}

bool JournalFile::Append(std::string_view bytes, int& error) {
  if (!Fits(bytes.size())) {
    // Twice the space, or as much as the record needs.
    const std::size_t size =
        std::max(mapSize_ * 2, (size_ + bytes.size() + mapSize_ - 1) / mapSize_ * mapSize_);
    int rc = Fault(JournalCall::Allocate);
    if (rc == 0) rc = posix_fallocate(fd_, 0, static_cast<off_t>(size));
    if (rc != 0) {
      error = rc;
      return false;
    }
    void* map = mremap(map_, mapSize_, size, MREMAP_MAYMOVE);
    if (map == MAP_FAILED) {
      error = errno;
      return false;
    }
    map_ = static_cast<char*>(map);
    mapSize_ = size;
  }
  // The length goes in first: whatever order the body's bytes go in (a copy of some size is made
  // in blocks, its first block last), a kill before the magic word leaves a record cut short
  // whose length says where the zeros start again.
  char* const at = map_ + size_;
  std::memcpy(at + record::kMagicSize, bytes.data() + record::kMagicSize,
              record::kHeaderSize - record::kMagicSize);
  InOrder();
  std::memcpy(at + record::kHeaderSize, bytes.data() + record::kHeaderSize,
              bytes.size() - record::kHeaderSize);
  InOrder();
  std::memcpy(at, bytes.data(), record::kMagicSize);
  size_ += bytes.size();
  return true;
}

void JournalFile::Empty() {
  starts_.clear();
  for (std::size_t at = 0; at < size_; at += record::RecordSize(map_ + at)) starts_.push_back(at);
  for (auto it = starts_.rbegin(); it != starts_.rend(); ++it) {
    char* const at = map_ + *it;
    const std::size_t length = record::RecordSize(at) - record::kHeaderSize;
    std::memset(at, 0, record::kMagicSize);
    InOrder();
    std::memset(at + record::kHeaderSize, 0, length);
    InOrder();
    std::memset(at + record::kMagicSize, 0, record::kHeaderSize - record::kMagicSize);
    InOrder();
  }
  size_ = 0;
}

void JournalFile::Close(bool empty, std::string& problem) {
  if (map_ != nullptr && munmap(map_, mapSize_) != 0) problem = "unmapping: " + Text(errno);
  map_ = nullptr;
  mapSize_ = 0;
  if (fd_ < 0) return;
  if (empty && ftruncate(fd_, 0) != 0) problem = "emptying: " + Text(errno);
  if (close(fd_) != 0) problem = "closing: " + Text(errno);
  fd_ = -1;
}

}  // namespace runtime
