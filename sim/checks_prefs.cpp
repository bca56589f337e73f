// Checks on the save store.
#include <cmath>

#include "sim/commands.h"

namespace sim {

void RegisterPrefsChecks() {
  auto& C = Runner::Checks();

  C["prefs"] = [](Runner&, Args& a) -> Check {
    std::string type = a.Word("int, float, string or absent");
    std::string key = a.Word("a key");
    // Handled first because it takes no value; the type test below would otherwise refuse the
    // word.
    if (type == "absent") {
      a.End();
      return [key](Runner& r) -> CheckResult {
        bool has = r.engine().prefs().HasKey(key);
        return Held(!has, has ? "the key is there" : "absent");
      };
    }
    if (type != "int" && type != "float" && type != "string")
      a.Fail("expect prefs takes int, float, string or absent, not " + type);
    // The final branch stands for "string", the one type left after the test above.
    host::PrefType want = type == "int"     ? host::PrefType::Int
                          : type == "float" ? host::PrefType::Float
                                            : host::PrefType::String;
    double number = 0;
    std::string text;
    if (want == host::PrefType::String)
      text = a.String("a text");
    else
      number = a.Number("a value");
    a.End();
    return [key, want, number, text](Runner& r) -> CheckResult {
      // Going through the entries, rather than asking for a value by type, shows the type the key
      // was stored with.
      for (const host::PrefEntry& e : r.engine().prefs().Entries()) {
        if (e.key != key) continue;
        std::string found = e.type == host::PrefType::Int     ? "int " + std::to_string(e.intValue)
                            : e.type == host::PrefType::Float ? "float " + Num(e.floatValue)
                                                              : "string " + Quote(e.stringValue);
        // The type must match before the value counts: a key stored as int 1 fails "float K 1" and
        // is reported as "int 1".
        if (e.type != want) return Held(false, found);
        // The wanted number is a double, so 3 matches a stored 3, while 2.5 matches no int at all.
        if (want == host::PrefType::Int) return Held(e.intValue == number, found);
        if (want == host::PrefType::Float) return Held(Near(e.floatValue, number, 0.001), found);
        return Held(e.stringValue == text, found);
      }
      // Reached when no entry has the key, which fails for all three value types.
      return Held(false, "absent");
    };
  };
}

}  // namespace sim
