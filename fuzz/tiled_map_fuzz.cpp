// Fuzzes the map reader with the text of one map file per input: parsed as the loader parses
// it, then read into map objects. A fault must come out as a placed Failure; anything else (a
// crash, a sanitizer report, another exception) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/content/json_node.h"
#include "runtime/content/tiled_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const runtime::content::Json doc = runtime::content::ParseJson(text);
    runtime::content::TiledMap map = runtime::content::ReadTiledMap(doc);
    for (const runtime::content::MapObject& o : map.objects)
      if (o.shape == runtime::content::MapShape::Polyline && o.points.size() < 2) std::abort();
  } catch (const runtime::content::Failure& f) {
    if (f.message.empty()) std::abort();  // a refusal always says why
  }
  return 0;
}
