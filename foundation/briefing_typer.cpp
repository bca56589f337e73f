/*
 * Grows one string and rewrites the whole box with it at each step; with no lines the box is just
 * emptied and done runs at once.
 */
#include "foundation/briefing_typer.h"

#include <string>
#include <utility>

namespace typer {

host::Sequence TypeLines(host::Ref<host::Text> box, std::span<const std::string_view> lines,
                         std::function<bool()> current, std::function<void()> done) {
  box->SetText("");
  std::string typed;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      co_await host::WaitForSeconds(kLineInterval);
      // Leaving here also skips done.
      if (current && !current()) co_return;
    }
    typed += lines[i];
    box->SetText(typed);
  }
  if (done) done();
}

}  // namespace typer
