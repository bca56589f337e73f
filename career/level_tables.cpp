/*
 * Holds the career's per-level settings as one compile-time table and hands them out by row or as
 * a whole. A row's position is its level number, so inserting or reordering rows shifts the
 * settings of the levels after them; the numbers in the margin are only comments. A row left off
 * the end would still compile, as a zeroed row with empty info, no waits and no paid help.
 * `PaidHelp` stays qualified because its `None` would clash with the one imported from
 * `IntroKind`.
 */
#include "career/level_tables.h"

namespace career::levels {

namespace {

using enum IntroKind;
using enum Hud;

// clang-format off
constexpr std::array<LevelRow, kLevelCount> kRows{{
  /*  0 */ {{"Welcome to Trevalia", ""},                               SkipButton, 2, 5,    Plain,        PaidHelp::None},
  /*  1 */ {{"Fill the Fuel", ""},                                     PickUpCam,  0, 10,   Plain,        PaidHelp::None},
  /*  2 */ {{"Pick passengers from bus stop\n", "Pass through railway lines"},
                                                                       SkipButton, 2, 5,    Untouched,    PaidHelp::None},
  /*  3 */ {{" Pick the passengers & drop them", ""},                  SkipButton, 1, 8,    Plain,        PaidHelp::None},
  /*  4 */ {{"Cross Toll plaza & Drop passengers", ""},                SkipButton, 1, 11,   CoinsOnly,    PaidHelp::Toll},
  /*  5 */ {{"Pick and Drop the Passengers in the city", ""},          SkipButton, 1, 8,    CoinsOnly,    PaidHelp::None},
  /*  6 */ {{"Pass through the security checkpoints", ""},             SkipButton, 1, 4.5,  Checkpoint1,  PaidHelp::None},
  /*  7 */ {{" Collect the coins", ""},                                SkipButton, 1, 3,    CoinsOnly,    PaidHelp::None},
  /*  8 */ {{"Collect the checkpoints in given time", ""},             SkipButton, 1, 11.5, Checkpoint10, PaidHelp::None},
  /*  9 */ {{"Drop the passenger", ""},                                SkipButton, 1, 9,    Plain,        PaidHelp::None},
  /* 10 */ {{"Take Passengers for tour\n", "Drop the passenger"},      SkipButton, 1, 14,   Plain,        PaidHelp::None},
  /* 11 */ {{" Speed Limit is 70", ""},                                SkipButton, 1, 7,    SpeedLimit,   PaidHelp::None},
  /* 12 */ {{"Wash the bus\n", ""},                                    SkipButton, 1, 12,   Plain,        PaidHelp::None},
  /* 13 */ {{"Pick the passengers & drop them", ""},                   SkipButton, 1, 11.4, CoinsOnly,    PaidHelp::Refuel},
  /* 14 */ {{"Collect the coins", ""},                                 SkipButton, 1, 5,    CoinsOnly,    PaidHelp::None},
  /* 15 */ {{" Fill the fuel\n", " Pick the Passenger"},               SkipButton, 1, 6,    Plain,        PaidHelp::None},
  /* 16 */ {{"Complete the path", ""},                                 SkipButton, 1, 12.4, CoinsOnly,    PaidHelp::Puncture},
  /* 17 */ {{"Drop passengers on train stationn", ""},                 SkipButton, 1, 7.5,  Transport,    PaidHelp::None},
  /* 18 */ {{"Drop the passengers ", ""},                              SkipButton, 1, 5,    Plain,        PaidHelp::None},
  /* 19 */ {{"Complete path without Hitting Traffic", ""},             None,       0, 0,    Untouched,    PaidHelp::None},
}};
// clang-format on

}  // namespace

// Returns a copy of the row, whose text views point at string literals and so stay valid after the
// copy is gone. Row(6), for example, gives waits of 1 and 4.5 seconds, an intro of 5.5 in total.
std::optional<LevelRow> Row(int level) {
  // Must come before the cast below, which would turn -1 into a huge index. 19 passes; 20 gives
  // nullopt.
  if (level < 0 || level >= kLevelCount) return std::nullopt;
  return kRows[static_cast<std::size_t>(level)];
}

// A view of the static table itself, not a copy, so it stays valid for the whole run. Indexing the
// span is unchecked, unlike `Row`.
std::span<const LevelRow> Rows() {
  return kRows;
}

}  // namespace career::levels
