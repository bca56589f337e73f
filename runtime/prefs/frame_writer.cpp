/*
 * Moves queued frame records from the frame thread to the database table on a thread of its own.
 * Queue appends to pending_ under mutex_; Run moves that into batch_, commits it unlocked and
 * publishes the frame number reached. Drain and Stop cut the waiting short, and reports collect
 * until TakeReports fetches them.
 */
#include "runtime/prefs/frame_writer.h"

#include <utility>

namespace runtime {

FrameWriter::FrameWriter(std::unique_ptr<PrefsTable> table, std::uint64_t applied,
                         std::string store, std::string trouble)
    : table_(std::move(table)),
      store_(std::move(store)),
      queued_(applied),
      applied_(applied),
      failing_(!trouble.empty()),
      trouble_(std::move(trouble)) {
  // Started last, since Run uses the other members at once. With trouble given, retryAt_ is still
  // the clock's epoch, so the first commit doesn't linger.
  thread_ = std::thread([this] { Run(); });
}

FrameWriter::~FrameWriter() {
  Stop();
}

void FrameWriter::Queue(std::string_view record, std::uint64_t frame) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    pending_.append(record);
    queued_ = frame;
    wake = asleep_;
  }
  if (wake) work_.notify_one();
}

bool FrameWriter::Drain() {
  std::unique_lock lock(mutex_);
  // Only a failure after this point ends the wait; earlier ones don't count.
  const std::uint64_t failures = failures_;
  now_ = true;
  work_.notify_one();
  progress_.wait(lock, [&] { return Applied() == queued_ || failures_ != failures; });
  now_ = false;
  return Applied() == queued_;
}

void FrameWriter::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_one();
  if (thread_.joinable()) thread_.join();
}

std::vector<std::string> FrameWriter::TakeReports(std::string& trouble) {
  std::lock_guard lock(mutex_);
  hasReports_.store(false, std::memory_order_relaxed);
  trouble = trouble_;
  return std::exchange(reports_, {});
}

std::string FrameWriter::Trouble() {
  std::lock_guard lock(mutex_);
  return trouble_;
}

void FrameWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (pending_.empty() && batch_.empty()) {
      if (stopping_) return;
      asleep_ = true;
      work_.wait(lock, [this] { return !pending_.empty() || stopping_; });
      asleep_ = false;
      continue;
    }
    // Records are waiting: gather more for a moment, or after a failed commit wait out the
    // pause before the retry; neither when the store is closing or Drain waits.
    const auto until = failing_ ? retryAt_ : std::chrono::steady_clock::now() + kLinger;
    work_.wait_until(lock, until, [this] { return stopping_ || now_; });
    now_ = false;
    // After a failed commit batch_ still holds its records, so newer ones go behind them: if frame
    // 7 failed and 8 and 9 came since, the retry commits 7 to 9 with frame 9.
    batch_ += pending_;  // the two buffers keep their capacity
    pending_.clear();
    const std::uint64_t frame = queued_;
    // Queue can go on appending to pending_ during a slow commit; batch_ is touched by this thread
    // alone.
    lock.unlock();
    const PrefsTable::Outcome outcome = table_->Commit(batch_, frame);
    lock.lock();
    if (outcome.committed) {
      batch_.clear();
      applied_.store(frame, std::memory_order_release);
      if (failing_) Report("save store " + store_ + ": saving again");
      failing_ = false;
      trouble_.clear();
    } else {
      ++failures_;
      // One report per run of failures: later retries only update trouble_.
      if (!failing_ || trouble_.empty()) {
        Report("save store " + store_ + ": could not save " + std::to_string(outcome.entries) +
               " entries (" + outcome.why + "); they are kept in its journal and tried again");
      }
      trouble_ = outcome.why;
      failing_ = true;
      retryAt_ = std::chrono::steady_clock::now() + kRetryDelay;
    }
    progress_.notify_all();
    // Without this, a table that keeps failing would hold up the join in Stop for ever.
    if (!outcome.committed && stopping_) return;
  }
}

void FrameWriter::Report(std::string line) {
  reports_.push_back(std::move(line));
  hasReports_.store(true, std::memory_order_relaxed);
}

}  // namespace runtime
