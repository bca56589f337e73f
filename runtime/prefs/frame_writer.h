// The save store's writer thread: it commits the frames' records, already safe in the journal,
// to the database's table, off the frame thread.
//
// Woken by a first record, the writer gathers records for up to kLinger, then commits all it
// has in one transaction with full sync, and the number of the last frame in it. A commit that
// fails is retried a moment later (at once when Drain asks), with whatever came meanwhile. The
// frame thread never waits for the writer, but in Drain and Stop. What the writer has to report
// waits for the frame thread to take it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "runtime/prefs/prefs_table.h"

namespace runtime {

class FrameWriter {
 public:
  // How long the writer gathers records before it commits them: a power cut loses at most the
  // frames of this long and of the commit that follows.
  static constexpr std::chrono::milliseconds kLinger{100};
  // A commit that failed is tried again this much later, or at once when Drain asks.
  static constexpr std::chrono::milliseconds kRetryDelay{500};

  // The table is the writer's alone from now on. applied: the last frame it holds.
  // trouble: why the table could not be written when opened (empty: none); it stays until a
  // commit works.
  FrameWriter(std::unique_ptr<PrefsTable> table, std::uint64_t applied, std::string store,
              std::string trouble = {});
  // Stops, as Stop does.
  ~FrameWriter();
  FrameWriter(const FrameWriter&) = delete;
  FrameWriter& operator=(const FrameWriter&) = delete;

  // Frame thread: queues the record of frame, numbered one after the last one queued.
  void Queue(std::string_view record, std::uint64_t frame);

  // Frame thread: has the writer commit what it has at once, and waits until every frame queued
  // is in the table (true) or a commit has failed (false).
  bool Drain();

  // Frame thread: commits what is queued, trying once, and ends the thread.
  void Stop();

  // The last frame in the table.
  std::uint64_t Applied() const { return applied_.load(std::memory_order_acquire); }

  bool HasReports() const { return hasReports_.load(std::memory_order_relaxed); }
  // The lines to report; trouble is set to why commits fail now (empty when they work).
  std::vector<std::string> TakeReports(std::string& trouble);
  // Frame thread, before the first record is queued.
  std::string Trouble();

 private:
  void Run();
  void Report(std::string line);

  const std::unique_ptr<PrefsTable> table_;
  const std::string store_;  // the store's path, quoted, for reports

  std::mutex mutex_;
  std::condition_variable work_;      // the writer waits here for records
  std::condition_variable progress_;  // Drain waits here for the writer
  std::string pending_;               // records queued, not yet taken by the writer
  std::uint64_t queued_;              // the frame of the last record queued
  std::atomic<std::uint64_t> applied_;
  std::uint64_t failures_ = 0;
  bool failing_ = false;
  bool asleep_ = false;  // waiting with nothing queued: the frame thread must wake it
  bool stopping_ = false;
  bool now_ = false;  // Drain is waiting: no gathering, no pause before a retry
  std::chrono::steady_clock::time_point retryAt_;
  std::vector<std::string> reports_;
  std::string trouble_;
  std::atomic<bool> hasReports_{false};

  std::string batch_;  // the writer's own: records taken, not yet committed
  std::thread thread_;
};

}  // namespace runtime
