// A save store whose disk fails (a write, a sync or an open that fails once or for good, a full
// disk, a read-only file or folder) goes on from memory, says why, loses nothing it could read
// and saves the writes once the fault clears.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/prefs/journal_file.h"
#include "runtime/prefs/sqlite_prefs.h"
#include "tests/unit/runtime/prefs/database_holder.h"
#include "tests/unit/runtime/prefs/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using prefs_test::OpenCollecting;
using prefs_test::Opened;
using prefs_test::TempDir;
using runtime::SqlitePrefs;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// ---------------------------------------------------------------- a failing SQLite file system

enum class Op { Write, Sync, Open };

// The Nth call of op from now on fails, and every one after it when persistent.
struct FaultPlan {
  // Atomic because the store's writer thread calls into SQLite while the test thread arms and
  // clears the plan. The value -1 matches no Op, so nothing fails until Set is called.
  std::atomic<int> op{-1};
  std::atomic<int> countdown{0};
  std::atomic<bool> persistent{false};
  std::atomic<int> failed{0};
  // Counts down only on calls of the armed kind; fetch_sub returns the value before the step. With
  // a countdown of 3, two calls pass and the third sees 1 and fails. Later calls see 0, -1 and so
  // on, and fail only when the plan is persistent.
  bool Hit(Op which) {
    if (op.load() != static_cast<int>(which)) return false;
    const int left = countdown.fetch_sub(1);
    if (left > 1) return false;
    if (left == 1 || persistent.load()) {
      ++failed;
      return true;
    }
    return false;
  }
  void Set(Op which, int nth, bool forGood) {
    failed = 0;
    countdown = nth;
    persistent = forGood;
    // Stored last, since it arms the plan: a call on another thread must not match before the
    // countdown and persistence are in place.
    op = static_cast<int>(which);
  }
  void Clear() { op = -1; }
};

FaultPlan plan;
// The file system that was the default before the shim took over; the shim passes its work on to
// it.
sqlite3_vfs* real = nullptr;

// SQLite allocates this and knows it only as an sqlite3_file, so base must stay the first member
// for the casts to hold. The real file is a separate allocation that the shim owns.
struct ShimFile {
  sqlite3_file base;
  sqlite3_file* inner;
};
sqlite3_file* Inner(sqlite3_file* f) {
  return reinterpret_cast<ShimFile*>(f)->inner;
}

int ShimClose(sqlite3_file* f) {
  // The inner file is closed before its memory is freed, and the result is kept for SQLite. The
  // outer ShimFile is SQLite's to free.
  sqlite3_file* inner = Inner(f);
  const int rc = inner->pMethods != nullptr ? inner->pMethods->xClose(inner) : SQLITE_OK;
  sqlite3_free(inner);
  return rc;
}
// Like the other plain forwards below, this uses the inner file twice: once to find the method and
// once as the file it works on. Passing f on would hand the real methods a ShimFile.
int ShimRead(sqlite3_file* f, void* b, int n, sqlite3_int64 at) {
  return Inner(f)->pMethods->xRead(Inner(f), b, n, at);
}
int ShimWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
  // Fails before the real file is touched, so the bytes on disk stay as they were, as with a disk
  // that has no room.
  if (plan.Hit(Op::Write)) return SQLITE_FULL;
  return Inner(f)->pMethods->xWrite(Inner(f), b, n, at);
}
int ShimTruncate(sqlite3_file* f, sqlite3_int64 size) {
  return Inner(f)->pMethods->xTruncate(Inner(f), size);
}
int ShimSync(sqlite3_file* f, int flags) {
  // The writes before this sync have already gone through; only the promise that they are durable
  // is refused.
  if (plan.Hit(Op::Sync)) return SQLITE_IOERR_FSYNC;
  return Inner(f)->pMethods->xSync(Inner(f), flags);
}
int ShimFileSize(sqlite3_file* f, sqlite3_int64* size) {
  return Inner(f)->pMethods->xFileSize(Inner(f), size);
}
int ShimLock(sqlite3_file* f, int l) {
  return Inner(f)->pMethods->xLock(Inner(f), l);
}
int ShimUnlock(sqlite3_file* f, int l) {
  return Inner(f)->pMethods->xUnlock(Inner(f), l);
}
int ShimCheck(sqlite3_file* f, int* out) {
  return Inner(f)->pMethods->xCheckReservedLock(Inner(f), out);
}
int ShimControl(sqlite3_file* f, int op, void* arg) {
  return Inner(f)->pMethods->xFileControl(Inner(f), op, arg);
}
int ShimSector(sqlite3_file* f) {
  return Inner(f)->pMethods->xSectorSize(Inner(f));
}
int ShimDevice(sqlite3_file* f) {
  return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f));
}
// SQLite keeps the index of a write-ahead log in shared memory reached through these four calls.
// They carry no faults, so locking between connections works as usual.
int ShimShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return Inner(f)->pMethods->xShmMap(Inner(f), page, size, extend, out);
}
int ShimShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Inner(f)->pMethods->xShmLock(Inner(f), offset, n, flags);
}
void ShimShmBarrier(sqlite3_file* f) {
  Inner(f)->pMethods->xShmBarrier(Inner(f));
}
int ShimShmUnmap(sqlite3_file* f, int del) {
  return Inner(f)->pMethods->xShmUnmap(Inner(f), del);
}
int ShimFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
  return Inner(f)->pMethods->xFetch(Inner(f), at, n, out);
}
int ShimUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
  return Inner(f)->pMethods->xUnfetch(Inner(f), at, p);
}

// Filled by position, so the order must be that of sqlite3_io_methods. Version 3 tells SQLite that
// the shared memory and fetch entries are present.
const sqlite3_io_methods kShimMethods = {
    3,           ShimClose,      ShimRead,     ShimWrite,   ShimTruncate, ShimSync,   ShimFileSize,
    ShimLock,    ShimUnlock,     ShimCheck,    ShimControl, ShimSector,   ShimDevice, ShimShmMap,
    ShimShmLock, ShimShmBarrier, ShimShmUnmap, ShimFetch,   ShimUnfetch};

int ShimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* shim = reinterpret_cast<ShimFile*>(f);
  // SQLite closes a file after a failed open if its methods are set. Null keeps it from calling
  // ShimClose on a file whose inner pointer is not valid.
  shim->base.pMethods = nullptr;
  if (plan.Hit(Op::Open)) return SQLITE_CANTOPEN;
  shim->inner = static_cast<sqlite3_file*>(sqlite3_malloc(real->szOsFile));
  // Zeroed so that the methods pointer is null unless the real open sets it, which the failure
  // path below depends on.
  std::memset(shim->inner, 0, static_cast<std::size_t>(real->szOsFile));
  // Gets real and not the shim's own vfs, because the real open may need the pAppData that the
  // shim has cleared.
  const int rc = real->xOpen(real, name, shim->inner, flags, outFlags);
  if (rc != SQLITE_OK) {
    // The real open may set its methods even when it fails, and then its file has to be closed
    // before the memory goes.
    if (shim->inner->pMethods != nullptr) shim->inner->pMethods->xClose(shim->inner);
    sqlite3_free(shim->inner);
    return rc;
  }
  // Set only once the inner file is open, so ShimClose and the forwards can count on a usable one.
  shim->base.pMethods = &kShimMethods;
  return SQLITE_OK;
}

// Registered as the default file system before any test opens a database.
sqlite3_vfs shim;
// Runs during static initialization, before main. Copying the real file system keeps calls such as
// delete and access as they are; only open is replaced. The file size must be that of ShimFile, as
// SQLite allocates that many bytes, and the final 1 makes the shim the default.
const bool registered = [] {
  real = sqlite3_vfs_find(nullptr);
  shim = *real;
  shim.zName = "fault-shim";
  shim.szOsFile = static_cast<int>(sizeof(ShimFile));
  shim.xOpen = ShimOpen;
  shim.pAppData = nullptr;
  return sqlite3_vfs_register(&shim, 1) == SQLITE_OK;
}();

// ------------------------------------------------------------------------- the journal's calls

std::atomic<int> journalCall{-1};
std::atomic<int> journalErrno{0};
// The hook is a plain function pointer, so its settings live in the globals above. It gives the
// chosen call an errno and the others 0, meaning no fault.
int JournalFault(runtime::JournalCall call) {
  return static_cast<int>(call) == journalCall.load() ? journalErrno.load() : 0;
}
// Sets the call and the error before installing the hook. Scopes do not nest: the end of an inner
// one would remove the hook for the outer one too.
struct JournalFaultScope {
  JournalFaultScope(runtime::JournalCall call, int error) {
    journalCall = static_cast<int>(call);
    journalErrno = error;
    runtime::SetJournalFault(JournalFault);
  }
  ~JournalFaultScope() { runtime::SetJournalFault(nullptr); }
};

// A sound store with a career in it.
void MakeCareer(const fs::path& path) {
  auto store = SqlitePrefs::Open(path, {});
  store->SetInt("coinAmount", 1200);
  store->SetInt("levelReached", 7);
  store->SetString("busName", "Route 9");
  store->EndFrame();
  // Waits until the frame is in the database, so that the tests start with no older frame still to
  // be applied.
  ASSERT_TRUE(store->Drain());
}

void ExpectCareer(SqlitePrefs& store) {
  EXPECT_EQ(store.GetInt("coinAmount"), 1200);
  EXPECT_EQ(store.GetInt("levelReached"), 7);
  EXPECT_EQ(store.GetString("busName"), "Route 9");
}

// Goes by the "damaged" in names such as prefs.sqlite.damaged-1, and looks at this folder only,
// not below it.
bool NothingSetAside(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().find("damaged") != std::string::npos) return false;
  }
  return true;
}

struct SqlFault {
  const char* name;
  Op op;
  // Counted from the moment the plan is armed, starting at 1.
  int nth;
  bool persistent;
};

// A commit the writer thread makes fails; the game goes on, says so, and the frames land once
// the fault is gone.
TEST(IoFault, FailedWriteOrSyncUnderTheWriterLosesNothing) {
  // Without the shim no planned fault would strike, and the checks would say nothing about
  // failures.
  ASSERT_TRUE(registered);
  const SqlFault cases[] = {
      {"first write fails once", Op::Write, 1, false},
      {"third write fails for good", Op::Write, 3, true},
      {"first sync fails once", Op::Sync, 1, false},
      {"sync fails for good", Op::Sync, 1, true},
  };
  for (const SqlFault& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path path = dir / "prefs.sqlite";
    MakeCareer(path);
    {
      Opened opened = OpenCollecting(path);
      std::vector<std::string> later;
      // Separates what is told from now on from the lines collected during the opening.
      opened.store->SetReport([&later](std::string_view line) { later.emplace_back(line); });
      ExpectCareer(*opened.store);
      // Armed after the opening, so that the count starts with the work of the frame below.
      plan.Set(c.op, c.nth, c.persistent);
      opened.store->SetInt("coinAmount", 1300);
      opened.store->EndFrame();
      const bool drained = opened.store->Drain();
      // A fault that strikes once may be over before Drain returns, so either result is accepted
      // then; one that lasts must be reported.
      if (c.persistent) {
        EXPECT_FALSE(drained);
        EXPECT_THAT(later, Not(IsEmpty()));
        EXPECT_THAT(opened.store->Trouble(), Not(IsEmpty()));
      }
      EXPECT_EQ(opened.store->GetInt("coinAmount"), 1300);
      plan.Clear();
      // A new frame after the fault clears. The drain that follows must bring both this and the
      // 1300 from the failed frame into the database.
      opened.store->SetInt("levelReached", 8);
      opened.store->EndFrame();
      EXPECT_TRUE(opened.store->Drain());
      EXPECT_THAT(opened.store->Trouble(), IsEmpty());
    }
    Opened again = OpenCollecting(path);
    EXPECT_THAT(again.reports, IsEmpty());
    EXPECT_EQ(again.store->GetInt("coinAmount"), 1300);
    EXPECT_EQ(again.store->GetInt("levelReached"), 8);
    EXPECT_EQ(again.store->GetString("busName"), "Route 9");
  }
}

// The database cannot be opened or written when the store opens (the disk is full, a file
// cannot be made): the store must read what it can and set nothing aside.
TEST(IoFault, FaultWhileOpeningSetsNothingAside) {
  ASSERT_TRUE(registered);
  const SqlFault cases[] = {
      {"writes fail (full disk)", Op::Write, 1, true},
      {"the log cannot be opened once", Op::Open, 2, false},
  };
  for (const SqlFault& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path path = dir / "prefs.sqlite";
    MakeCareer(path);
    // The second pass opens what the first one left, with the fault armed again from the start.
    for (int command = 0; command < 2; ++command) {
      plan.Set(c.op, c.nth, c.persistent);
      Opened opened = OpenCollecting(path);
      // The first pass finds 1200 and writes 1500; the second finds 1500 and writes 1501, which
      // the last opening must read.
      EXPECT_EQ(opened.store->GetInt("coinAmount"), command == 0 ? 1200 : 1500);
      EXPECT_EQ(opened.store->GetInt("levelReached"), 7);
      EXPECT_EQ(opened.store->GetString("busName"), "Route 9");
      opened.store->SetInt("coinAmount", 1500 + command);
      opened.store->EndFrame();
      EXPECT_EQ(opened.store->GetInt("coinAmount"), 1500 + command);
      EXPECT_TRUE(NothingSetAside(dir.Path()));
      // From here the drain must succeed with no further write: the frame ended during the fault
      // is still waiting and has to land now.
      plan.Clear();
      EXPECT_TRUE(opened.store->Drain());
      EXPECT_THAT(opened.store->Trouble(), IsEmpty());
    }
    Opened again = OpenCollecting(path);
    EXPECT_THAT(again.reports, IsEmpty());
    EXPECT_EQ(again.store->GetInt("coinAmount"), 1501);
    EXPECT_EQ(again.store->GetInt("levelReached"), 7);
  }
}

// The journal cannot grow (full disk): the store saves each frame straight to the database.
TEST(IoFault, JournalThatCannotGrowFallsBackToTheDatabase) {
  TempDir dir;
  const fs::path path = dir / "prefs.sqlite";
  MakeCareer(path);
  {
    // Declared before the store, so it is destroyed after it: the journal still cannot grow while
    // the store closes.
    JournalFaultScope full(runtime::JournalCall::Allocate, ENOSPC);
    Opened opened = OpenCollecting(path);
    ExpectCareer(*opened.store);
    EXPECT_THAT(opened.reports, testing::Contains(HasSubstr("No space left")));
    opened.store->SetInt("coinAmount", 1600);
    opened.store->EndFrame();
    EXPECT_TRUE(opened.store->Drain());
  }
  Opened again = OpenCollecting(path);
  EXPECT_EQ(again.store->GetInt("coinAmount"), 1600);
  EXPECT_EQ(again.store->GetInt("levelReached"), 7);
}

// The owner cannot read its journal: what it saves meanwhile must not be undone by that
// journal's older frames at a later opening.
TEST(IoFault, UnreadableJournalIsNotPlayedOverNewerValues) {
  TempDir dir;
  const fs::path path = dir / "prefs.sqlite";
  MakeCareer(path);
  // A frame left in the journal, not yet in the database: another program held the database
  // while its store closed.
  {
    // The order of these two matters. The store is destroyed first, while the database is still
    // locked, so its frame with 1250 stays in the journal and the database keeps 1200.
    prefs_test::DatabaseHolder holder(path);
    auto store = SqlitePrefs::Open(path, {});
    store->SetInt("coinAmount", 1250);
    store->EndFrame();
  }
  {
    JournalFaultScope unreadable(runtime::JournalCall::Read, EIO);
    Opened opened = OpenCollecting(path);
    EXPECT_THAT(opened.reports, testing::Contains(HasSubstr("cannot be read")));
    opened.store->SetInt("coinAmount", 2000);
    opened.store->EndFrame();
    EXPECT_TRUE(opened.store->Drain());
  }
  // The journal can be read again now. Playing its 1250 over the 2000 saved meanwhile would bring
  // back an older value.
  Opened again = OpenCollecting(path);
  EXPECT_EQ(again.store->GetInt("coinAmount"), 2000);
  EXPECT_EQ(again.store->GetInt("levelReached"), 7);
}

// ------------------------------------------------------------------- real mounts, when allowed

// Mounts made in a mount namespace of this process's own, so none outlives it.
bool OwnMounts(std::string& why) {
  // The static makes this happen once per process; later calls reuse the result, which is 0 or the
  // errno of the step that failed. Threads started afterwards share the new namespace.
  static int result = [] {
    if (unshare(CLONE_NEWNS) != 0) return errno;
    // Mounts may be shared with the parent namespace, and then those made here would show up there
    // too. Marking the whole tree private stops that.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return errno;
    return 0;
  }();
  if (result != 0) why = std::strerror(result);
  return result == 0;
}

bool Mount(const char* source, const fs::path& target, const char* type, unsigned long flags,
           const char* data, std::string& why) {
  if (mount(source, target.c_str(), type, flags, data) == 0) return true;
  why = std::strerror(errno);
  return false;
}

// A read-only bind mount of what (the store's folder, or its file alone).
struct ReadOnlyBind {
  fs::path target;
  bool made = false;
  std::string why;
  explicit ReadOnlyBind(const fs::path& what) : target(what) {
    if (!OwnMounts(why)) return;
    if (!Mount(what.c_str(), what, nullptr, MS_BIND, nullptr, why)) return;
    // A bind mount ignores the read-only flag when it is first made, so a second call has to
    // remount it. If that fails, the writable bind is taken away again.
    made = Mount(nullptr, what, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr, why);
    if (!made) umount2(target.c_str(), MNT_DETACH);
  }
  // Clearing made lets a test lift the mount early without the destructor unmounting a second
  // time. The detach flag is needed because the store may still have files open there, which would
  // make a plain unmount fail as busy.
  void Lift() {
    if (made) umount2(target.c_str(), MNT_DETACH);
    made = false;
  }
  ~ReadOnlyBind() { Lift(); }
};

TEST(IoFault, ReadOnlyFileOrFolderIsPlayedFromMemoryAndSavedOnceWritable) {
  for (const bool wholeFolder : {false, true}) {
    SCOPED_TRACE(wholeFolder ? "read-only folder" : "read-only file");
    TempDir dir;
    const fs::path folder = dir / "data";
    fs::create_directories(folder);
    const fs::path path = folder / "prefs.sqlite";
    MakeCareer(path);
    // Declared after dir, so the mount is gone before the temporary folder is destroyed. Binding
    // only the file leaves the folder around it writable.
    ReadOnlyBind readOnly(wholeFolder ? folder : path);
    if (!readOnly.made) GTEST_SKIP() << "no read-only mount can be made here: " << readOnly.why;
    {
      // Opening twice shows that the first opening left the career readable and moved nothing.
      for (int command = 0; command < 2; ++command) {
        Opened opened = OpenCollecting(path);
        ExpectCareer(*opened.store);
        EXPECT_THAT(opened.reports, testing::Contains(HasSubstr("cannot be written")));
        EXPECT_THAT(opened.store->Trouble(), Not(IsEmpty()));
      }
      EXPECT_TRUE(NothingSetAside(folder));
    }
    Opened opened = OpenCollecting(path);
    opened.store->SetInt("coinAmount", 1700);
    opened.store->EndFrame();
    EXPECT_FALSE(opened.store->Drain());
    EXPECT_EQ(opened.store->GetInt("coinAmount"), 1700);
    // Lifted under the open store, which has to recover without being reopened. The frame with
    // 1700 failed before this and must land together with the next one.
    readOnly.Lift();
    opened.store->SetInt("levelReached", 9);
    opened.store->EndFrame();
    EXPECT_TRUE(opened.store->Drain());
    EXPECT_THAT(opened.store->Trouble(), IsEmpty());
    opened.store.reset();
    Opened again = OpenCollecting(path);
    EXPECT_THAT(again.reports, IsEmpty());
    EXPECT_EQ(again.store->GetInt("coinAmount"), 1700);
    EXPECT_EQ(again.store->GetInt("levelReached"), 9);
    EXPECT_EQ(again.store->GetString("busName"), "Route 9");
  }
}

TEST(IoFault, FullDiskIsPlayedFromMemoryAndSavedOnceThereIsRoom) {
  TempDir dir;
  const fs::path disk = dir / "disk";
  fs::create_directories(disk);
  std::string why;
  // The small size keeps filling the disk quick. The mount is tried only if the namespace could be
  // made, and why holds the reason of whichever step failed.
  if (!OwnMounts(why) || !Mount("tmpfs", disk, "tmpfs", 0, "size=4m", why)) {
    GTEST_SKIP() << "no small disk can be mounted here: " << why;
  }
  // Created only once the mount exists, and destroyed before dir. Detaching works even if a file
  // on the disk is still open.
  struct Unmount {
    fs::path at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk};
  const fs::path path = disk / "prefs.sqlite";
  MakeCareer(path);
  // Whatever room is left goes to a file of somebody else's.
  const fs::path filler = disk / "filler";
  {
    std::ofstream out(filler, std::ios::binary);
    const std::string block(64 * 1024, 'x');
    // Writes until the stream fails, which here means the disk is full. Leaving the block closes
    // the file but keeps its space taken.
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  for (int command = 0; command < 2; ++command) {
    Opened opened = OpenCollecting(path);
    ExpectCareer(*opened.store);
    // At 200 KiB this is far more than the full disk can take, so it lives in memory only. The
    // next opening must find "Route 9" again.
    opened.store->SetString("busName", std::string(200 * 1024, 'b'));
    opened.store->EndFrame();
    opened.store->Drain();
    EXPECT_EQ(opened.store->GetString("busName").size(), 200u * 1024);
    EXPECT_TRUE(NothingSetAside(disk));
  }
  Opened opened = OpenCollecting(path);
  ExpectCareer(*opened.store);
  // Makes room while the store is open, so the frame below must be saved without a reopening.
  fs::remove(filler);
  opened.store->SetInt("coinAmount", 1800);
  opened.store->EndFrame();
  EXPECT_TRUE(opened.store->Drain());
  opened.store.reset();
  Opened again = OpenCollecting(path);
  EXPECT_EQ(again.store->GetInt("coinAmount"), 1800);
  EXPECT_EQ(again.store->GetInt("levelReached"), 7);
}

}  // namespace
