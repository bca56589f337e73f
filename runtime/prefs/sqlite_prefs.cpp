#include "runtime/prefs/sqlite_prefs.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

#include "runtime/prefs/frame_writer.h"
#include "runtime/prefs/journal_file.h"
#include "runtime/prefs/prefs_table.h"
#include "runtime/prefs/store_paths.h"

namespace runtime {
namespace {

namespace fs = std::filesystem;
using host::PrefEntry;

using store_paths::Exists;
using store_paths::WithSuffix;

// Copies a damaged journal's bytes to the first name "<journal>.damaged-N" not yet taken.
// Returns the copy's name, or nothing when no copy could be made.
std::optional<fs::path> CopyAside(const fs::path& journal, std::string_view bytes) {
  for (int n = 1; n < 100000; ++n) {
    const fs::path aside = WithSuffix(journal, ".damaged-" + std::to_string(n));
    if (Exists(aside)) continue;
    std::ofstream out(aside, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return std::nullopt;
    return aside;
  }
  return std::nullopt;
}

}  // namespace

SqlitePrefs::SqlitePrefs(std::filesystem::path path, Report report, std::size_t emptyJournalAt)
    : path_(std::move(path)), report_(std::move(report)), emptyJournalAt_(emptyJournalAt) {}

SqlitePrefs::~SqlitePrefs() {
  if (writer_) {
    if (!dirty_.empty()) AppendFrame();
    writer_->Stop();
    TellWriterReports();
    // Frames the writer could not commit stay in the journal for the next opening.
    std::string problem;
    journal_->Close(writer_->Applied() == lastJournaled_, problem);
    if (!problem.empty()) {
      Tell("save store journal " + QuotedPath(JournalPath(path_)) + ": " + problem);
    }
  } else {
    retryAt_ = {};
    CommitDirectly(directApplied_);
    if (journal_) {
      std::string problem;
      journal_->Close(false, problem);
      if (!problem.empty()) {
        Tell("save store journal " + QuotedPath(JournalPath(path_)) + ": " + problem);
      }
    }
  }
}

std::filesystem::path SqlitePrefs::JournalPath(const std::filesystem::path& path) {
  return WithSuffix(path, "-frames");
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const std::filesystem::path& path, Report report,
                                               std::size_t emptyJournalAt) {
  std::unique_ptr<SqlitePrefs> store = OpenReporting(path, std::move(report), emptyJournalAt);
  store->report_ = nullptr;
  return store;
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::OpenReporting(const std::filesystem::path& path,
                                                        Report report, std::size_t emptyJournalAt) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) absolute = path;
  std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(absolute, std::move(report), emptyJournalAt));
  // A folder that cannot be made shows as a database that cannot be created, reported below.
  if (absolute.has_parent_path()) fs::create_directories(absolute.parent_path(), ec);

  // A journal without its database belongs to a store that is gone (deleted, say, to start the
  // game afresh): its frames must not come back.
  const bool existed = Exists(absolute);
  const fs::path journalPath = JournalPath(absolute);
  auto journal = std::make_unique<JournalFile>(journalPath);
  std::string bytes;
  bool read = false;
  int readError = 0;
  // Another store owns the journal and goes on with it. Read before the database, whatever that
  // store has applied and emptied from the journal meanwhile is in the database read after.
  if (journal->Opened() && !journal->Owned()) read = journal->ReadAll(bytes, readError);

  PrefsTable::Opening opening = PrefsTable::Open(absolute);
  for (const std::string& line : opening.reports) store->Tell(line);
  if (!opening.unwritable.empty()) {
    store->openTrouble_ = opening.unwritable;
  } else if (opening.table == nullptr) {
    store->openTrouble_ =
        opening.reports.empty() ? std::string("it cannot be opened") : opening.reports.front();
  }
  for (const PrefsTable::Row& row : opening.rows) {
    store->Load(row.key, row.value, opening.rowsUnsaved && opening.table != nullptr);
  }
  if (journal->Owned()) read = journal->ReadAll(bytes, readError);
  if (journal->Opened() && !read) {
    store->Tell("save store journal " + QuotedPath(journalPath) + " cannot be read (" +
                std::strerror(readError) + "); its frames are left in it");
    if (journal->Owned() && opening.table != nullptr) {
      // Its frames are not known, but none is numbered past the last one the database has by
      // more than the records the file could hold: this store's commits are marked as having
      // them all, so that a later opening does not play them over newer values. The lock stays
      // taken meanwhile.
      const std::uint64_t most = journal->SizeOnDisk() / record::kHeaderSize + 1;
      store->directApplied_ = opening.applied + most;
      store->table_ = std::move(opening.table);
      store->journal_ = std::move(journal);
      store->CommitDirectly(store->directApplied_);
      return store;
    }
  }

  // The journal: every frame the database has not had yet is played into the store.
  const bool owner = journal->Owned() && read && opening.table != nullptr;
  JournalScan scan;
  if (existed && read) scan = ScanJournal(bytes, opening.applied);
  for (const record::Record& frame : scan.records) {
    if (frame.frame <= opening.applied) continue;
    record::ForEachEntry(frame, [&store, owner](std::string_view key, const StoredValue& value) {
      store->Load(key, value, owner);
    });
  }
  if (journal->Owned() && scan.damaged) {
    const std::optional<fs::path> aside = CopyAside(journalPath, bytes);
    const std::string frames = std::to_string(scan.records.size());
    store->Tell("save store journal " + QuotedPath(journalPath) + " is damaged after its first " +
                frames + " frames and was " +
                (aside ? "set aside as " + QuotedPath(*aside) : std::string("dropped")) +
                "; playing on with those " + frames + " frames");
  }

  store->table_ = std::move(opening.table);
  if (owner) {
    // Committed, the journal's frames are done with; when they cannot be, they stay (without
    // what follows the last sound one) for the next opening, and go into the first frame's
    // record as well.
    const std::uint64_t last = std::max(opening.applied, scan.lastFrame);
    const bool committed = store->CommitDirectly(last);
    std::string problem;
    if (journal->Map(committed ? 0 : scan.soundBytes, problem)) {
      store->nextFrame_ = last + 1;
      store->lastJournaled_ = last;
      store->journal_ = std::move(journal);
      store->writer_ = std::make_unique<FrameWriter>(
          std::move(store->table_), committed ? last : opening.applied, QuotedPath(absolute),
          std::exchange(store->openTrouble_, {}));
      store->writerTrouble_ = store->writer_->Trouble();
      return store;
    }
    store->Tell("save store journal " + QuotedPath(journalPath) + " cannot be used (" + problem +
                "); saving each frame straight to the database");
    // The lock stays taken: no other store plays this journal's frames while this one goes on.
    store->directApplied_ = last;
    store->journal_ = std::move(journal);
    return store;
  }
  std::string problem;
  journal->Close(false, problem);
  if (!problem.empty()) {
    store->Tell("save store journal " + QuotedPath(journalPath) + ": " + problem);
  }
  if (store->table_ != nullptr) {
    if (!journal->Opened() && journal->Error() != 0) {
      store->Tell("save store journal " + QuotedPath(journalPath) + " cannot be used (" +
                  std::strerror(journal->Error()) +
                  "); saving each frame straight to the database");
    }
    store->CommitDirectly(std::nullopt);
  }
  return store;
}

const StoredValue* SqlitePrefs::Find(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second.value;
}

std::int32_t SqlitePrefs::GetInt(std::string_view key, std::int32_t fallback) const {
  const StoredValue* value = Find(key);
  return value != nullptr ? value->IntOr(fallback) : fallback;
}

float SqlitePrefs::GetFloat(std::string_view key, float fallback) const {
  const StoredValue* value = Find(key);
  return value != nullptr ? value->FloatOr(fallback) : fallback;
}

std::string SqlitePrefs::GetString(std::string_view key, std::string_view fallback) const {
  const StoredValue* value = Find(key);
  return value != nullptr ? value->StringOr(fallback) : std::string(fallback);
}

bool SqlitePrefs::HasKey(std::string_view key) const {
  return Find(key) != nullptr;
}

template <class Set>
void SqlitePrefs::Write(std::string_view key, Set set) {
  auto it = values_.find(key);
  const bool isNew = it == values_.end();
  if (isNew) it = values_.emplace(std::string(key), Held{}).first;
  Held& held = it->second;
  // A write that leaves a saved value as it was has nothing to save.
  const bool changed = set(held.value) || isNew;
  if (changed && !held.dirty) {
    held.dirty = true;
    dirty_.push_back(&*it);
  }
  if (observer_) observer_(held.value.Entry(it->first));
}

void SqlitePrefs::SetInt(std::string_view key, std::int32_t value) {
  Write(key, [value](StoredValue& slot) { return slot.SetInt(value); });
}

void SqlitePrefs::SetFloat(std::string_view key, float value) {
  Write(key, [value](StoredValue& slot) { return slot.SetFloat(value); });
}

void SqlitePrefs::SetString(std::string_view key, std::string_view value) {
  Write(key, [value](StoredValue& slot) { return slot.SetString(value); });
}

void SqlitePrefs::Load(std::string_view key, const StoredValue& value, bool dirty) {
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), Held{}).first;
  Held& held = it->second;
  held.value = value;
  if (dirty && !held.dirty) {
    held.dirty = true;
    dirty_.push_back(&*it);
  }
}

void SqlitePrefs::Save() {
  EndFrame();
}

void SqlitePrefs::EndFrame() {
  if (writer_) {
    AppendFrame();
    TellWriterReports();
  } else {
    CommitDirectly(directApplied_);
  }
}

bool SqlitePrefs::Drain() {
  if (!writer_) {
    // A store that commits each frame itself tries again at once.
    retryAt_ = {};
    CommitDirectly(directApplied_);
    return !failing_;
  }
  const bool applied = writer_->Drain();
  TellWriterReports();
  return applied;
}

std::string_view SqlitePrefs::EncodeDirty(std::uint64_t frame) {
  encoder_.Begin(frame);
  for (const Node* node : dirty_) encoder_.Add(node->first, node->second.value);
  return encoder_.Finish();
}

void SqlitePrefs::AppendFrame() {
  if (dirty_.empty()) return;
  const std::string_view record = EncodeDirty(nextFrame_);
  // Room for it: a journal the writer has had whole is emptied once it has grown past
  // emptyJournalAt_ or has no room left in its space (else it grows).
  if ((journal_->Size() >= emptyJournalAt_ || !journal_->Fits(record.size())) &&
      writer_->Applied() == lastJournaled_) {
    journal_->Empty();
  }
  int error = 0;
  if (!journal_->Append(record, error)) {
    Failed(std::strerror(error));
    return;
  }
  writer_->Queue(record, nextFrame_);
  lastJournaled_ = nextFrame_++;
  Saved();
}

bool SqlitePrefs::CommitDirectly(std::optional<std::uint64_t> applied) {
  if (dirty_.empty()) return true;
  if (table_ != nullptr) {
    // After a failure, not every frame: a full disk or a file that cannot be written is tried
    // again a moment later.
    const auto now = std::chrono::steady_clock::now();
    if (failing_ && now < retryAt_) return false;
    const PrefsTable::Outcome outcome = table_->Commit(EncodeDirty(0), applied);
    if (!outcome.committed) {
      retryAt_ = now + FrameWriter::kRetryDelay;
      Failed(outcome.why);
      return false;
    }
    if (!openTrouble_.empty() && !failing_)
      Tell("save store " + QuotedPath(path_) + ": saving again");
    openTrouble_.clear();
  }
  Saved();
  return true;
}

void SqlitePrefs::Saved() {
  if (failing_) Tell("save store " + QuotedPath(path_) + ": saving again");
  failing_ = false;
  failWhy_.clear();
  for (Node* node : dirty_) node->second.dirty = false;
  dirty_.clear();
}

void SqlitePrefs::Failed(const std::string& why) {
  if (!failing_) {
    Tell("save store " + QuotedPath(path_) + ": could not save " + std::to_string(dirty_.size()) +
         " entries (" + why + "); trying again next frame");
    failWhy_ = why;
  }
  failing_ = true;
}

void SqlitePrefs::TellWriterReports() {
  if (!writer_->HasReports()) return;
  for (const std::string& line : writer_->TakeReports(writerTrouble_)) Tell(line);
}

const std::string& SqlitePrefs::Trouble() const {
  if (!openTrouble_.empty()) return openTrouble_;
  if (failing_) return failWhy_;
  return writerTrouble_;
}

std::vector<host::PrefEntry> SqlitePrefs::Entries() const {
  std::vector<PrefEntry> entries;
  entries.reserve(values_.size());
  for (const auto& [key, held] : values_) entries.push_back(held.value.Entry(key));
  std::sort(entries.begin(), entries.end(),
            [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
  return entries;
}

void SqlitePrefs::SetObserver(Observer onWrite) {
  observer_ = std::move(onWrite);
}

void SqlitePrefs::SetReport(Report report) {
  report_ = std::move(report);
}

void SqlitePrefs::Tell(std::string_view line) const {
  if (report_) report_(line);
}

std::filesystem::path DefaultPrefsPath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return fs::path(data) / "busgame" / "prefs.sqlite";
  const char* home = std::getenv("HOME");
  std::error_code ec;
  const fs::path base = home != nullptr && home[0] != '\0' ? fs::path(home) : fs::current_path(ec);
  return base / ".local" / "share" / "busgame" / "prefs.sqlite";
}

}  // namespace runtime
