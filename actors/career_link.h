// The career rank tracker, as the world actors report to it.
#pragma once

namespace actors::career_link {

// A failed career level (time over, empty tank): reported through the career rank when the
// tracker exists.
void ReportCareerFailure();

}  // namespace actors::career_link
