/*
 * Passes a failed career level on to the rank tracker, or just logs when there is none.
 */
#include "actors/career_link.h"

#include "career/rank.h"
#include "host/log.h"

namespace actors::career_link {

void ReportCareerFailure() {
  if (career::Rank* rank = career::Rank::instance.get()) {
    rank->FailAnalytics();
  } else {
    host::Log("no career rank tracker to report the failed level to");
  }
}

}  // namespace actors::career_link
