// The frame journal beside a save store's database (prefs.sqlite-frames): the records of the
// frames the database may not have yet, one after another, then unused space (zeros).
//
// The store that holds the journal's lock owns it: it maps the file's space, reserved ahead, and
// copies each frame's record into the mapping, its magic word last. A copy into a shared mapping
// is in the file as soon as it is made, with no system call, so it survives the process being
// killed; nothing syncs it, so a power cut may lose it. Other stores only read the journal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/prefs/record_codec.h"

namespace runtime {

// The sound records at the start of a journal's bytes.
struct JournalScan {
  std::vector<record::Record> records;  // in order, their frame numbers one apart
  std::size_t soundBytes = 0;           // the length of those records together
  std::uint64_t lastFrame = 0;          // the frame of the last one; 0 when there is none
  // What follows them is not the way a journal ends (the file's end, a record cut short by a
  // kill, unused space, records the database already has): it has gone bad.
  bool damaged = false;
};

// applied is the last frame the database has had.
JournalScan ScanJournal(std::string_view bytes, std::uint64_t applied);

// The journal's system calls, by kind, for tests that make them fail.
enum class JournalCall {
  Open,      // open(2) and flock(2)
  Read,      // fstat(2) and pread(2)
  Allocate,  // ftruncate(2), posix_fallocate(3) and mremap(2): the file's space
  Map,       // mmap(2)
};
// When set (tests only: nothing else sets it), called before each of the journal's system calls;
// a nonzero errno code it returns makes that call fail with it. Set it while no store is open.
using JournalFault = int (*)(JournalCall);
void SetJournalFault(JournalFault fault);

class JournalFile {
 public:
  // Opens (or creates) the journal and takes its lock when no other store holds it. The lock is
  // an flock(2): it belongs to this opening of the file, so a second store in the same process
  // is kept out as well, and it goes with the process however that ends.
  explicit JournalFile(const std::filesystem::path& path);
  ~JournalFile();
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;

  // False when the file cannot be opened at all; Error() says why.
  bool Opened() const { return fd_ >= 0; }
  bool Owned() const { return owned_; }
  int Error() const { return error_; }

  // The file's length as it stands (its reserved space too); 0 when that cannot be known.
  std::size_t SizeOnDisk() const;

  // All of the file, read from its start. False, with errno's code in error, when it could not.
  bool ReadAll(std::string& bytes, int& error) const;

  // Owner: cuts the file to its first keep bytes (the records to keep), reserves space after
  // them and maps it all. False, with the reason in problem, when it could not: the journal is
  // then of no use, and left with its first keep bytes when that could be done.
  bool Map(std::size_t keep, std::string& problem);

  // Owner, mapped: the length of the records in the journal.
  std::size_t Size() const { return size_; }
  // Whether a record of size bytes fits in the space mapped.
  bool Fits(std::size_t size) const { return size_ + size <= mapSize_; }

  // Owner, mapped: copies a record in after the last one, growing the file first when it has no
  // room. A kill in the middle leaves the record without its magic word: cut short. False, with
  // the reason in error, when the file cannot grow.
  bool Append(std::string_view record, int& error);

  // Owner, mapped: zeroes the records from the last to the first, each its magic word first and
  // its length last, so that a kill at any point leaves sound records, then one that looks cut
  // short, then zeros.
  void Empty();

  // Unmaps the journal and, when empty is true, cuts it to nothing; closes it. What went wrong,
  // when something did, is told in problem.
  void Close(bool empty, std::string& problem);

 private:
  int fd_ = -1;
  bool owned_ = false;
  int error_ = 0;
  char* map_ = nullptr;
  std::size_t mapSize_ = 0;
  std::size_t size_ = 0;
  std::vector<std::size_t> starts_;  // where the records start, while they are emptied
};

}  // namespace runtime
