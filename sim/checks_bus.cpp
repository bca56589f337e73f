// Checks on the player's bus and the vehicle package: pose, rigid body, parent and controller.
#include <algorithm>
#include <cmath>

#include "host/vehicle.h"
#include "sim/commands.h"

namespace sim {

void RegisterBusChecks() {
  auto& C = Runner::Checks();

  // Each word has its own branch that reads its operands, calls End and returns a lambda for run
  // time. The last line has no return, so the code counts on Fail not coming back.
  C["bus"] = [](Runner& runner, Args& a) -> Check {
    std::string what = a.Word("position, yaw, constraints, drag, parent or scale");
    // Parsed once from the fixed text "bus" and resolved anew in each lambda, so the check follows
    // whichever object the reference names at that moment.
    RefExpr busRef = ParseRef("bus", runner.classes());
    if (what == "position" || what == "scale") {
      double x = a.Number("x"), y = a.Number("y"), z = a.Number("z");
      a.End();
      bool pos = what == "position";
      return [busRef, pos, x, y, z](Runner& r) -> CheckResult {
        RESOLVE_OBJECT(r, busRef, bus);
        host::Vec3 v = pos ? bus->transform().position() : bus->transform().localScale();
        return Held(Near(v.x, x, 0.01) && Near(v.y, y, 0.01) && Near(v.z, z, 0.01),
                    Num(v.x) + " " + Num(v.y) + " " + Num(v.z));
      };
    }
    if (what == "yaw") {
      double d = a.Number("degrees");
      a.End();
      return [busRef, d](Runner& r) -> CheckResult {
        RESOLVE_OBJECT(r, busRef, bus);
        double yaw = bus->transform().rotation().Yaw();
        // The shorter way round the circle counts: 359.995 against 0 gives 359.995, then
        // min(359.995, 0.005) = 0.005, which passes. fmod first folds whole turns, so -90 and 270
        // differ by 0.
        double diff = std::fmod(std::fabs(yaw - d), 360.0);
        diff = std::min(diff, 360.0 - diff);
        // The extra 1e-6 keeps a difference of 0.01 from failing through rounding.
        return Held(diff <= 0.01 + 1e-6, Num(yaw));
      };
    }
    if (what == "constraints") {
      // The words are the rigid body's own (its declaration's).
      const std::vector<std::string>& words = DeclaredField<host::RigidBody>("constraints").words;
      std::string list;
      // Joins the words for messages: three words a, b, c become "a, b or c".
      for (std::size_t i = 0; i < words.size(); ++i)
        list += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
      std::string want = a.Word(list.c_str());
      if (std::find(words.begin(), words.end(), want) == words.end())
        a.Fail("constraints are " + list + ", not " + want);
      a.End();
      return [busRef, want](Runner& r) -> CheckResult {
        RESOLVE_OBJECT(r, busRef, bus);
        auto* body = bus->GetComponent<host::RigidBody>();
        if (!body) return Held(false, "the bus has no rigid body");
        std::string have = Declared(*body, "constraints").text;
        return Held(have == want, have);
      };
    }
    if (what == "drag") {
      double want = a.Number("a drag");
      a.End();
      return [busRef, want](Runner& r) -> CheckResult {
        RESOLVE_OBJECT(r, busRef, bus);
        auto* body = bus->GetComponent<host::RigidBody>();
        if (!body) return Held(false, "the bus has no rigid body");
        double drag = Declared(*body, "drag").number;
        return Held(Near(drag, want, 0.001), Num(drag));
      };
    }
    if (what == "parent") {
      const Token& t = a.Peek();
      std::optional<RefExpr> parent;
      // An unquoted none means no parent; a quoted "none" goes to Ref like other references.
      if (t.text == "none" && !t.quoted)
        a.Next("none");
      else
        parent = runner.Ref(a);
      a.End();
      return [busRef, parent](Runner& r) -> CheckResult {
        RESOLVE_OBJECT(r, busRef, bus);
        host::GameObject* have = bus->parent();
        std::string found = have ? have->Path() : "none";
        if (!parent) return Held(have == nullptr, found);
        Resolved p = r.ResolveOrFail(*parent);
        // A reference that finds nothing fails here; otherwise its null object would equal the
        // null parent of a bus at the root and the check would pass.
        if (!p.ok() || !p.object) return Held(false, found + " (" + parent->text + " is none)");
        return Held(have == p.object, found);
      };
    }
    a.Fail("expect bus takes position, yaw, constraints, drag, parent or scale, not " + what);
  };

  C["controller"] = [](Runner&, Args& a) -> Check {
    std::string w = a.Word("buttons, tilt or wheel");
    // Has no initial value: each accepted word assigns it, and the else branch relies on Fail not
    // returning.
    host::ControllerType want;
    if (w == "buttons")
      want = host::ControllerType::TouchButtons;
    else if (w == "tilt")
      want = host::ControllerType::Tilt;
    else if (w == "wheel")
      want = host::ControllerType::SteeringWheel;
    else
      a.Fail("expect controller takes buttons, tilt or wheel, not " + w);
    a.End();
    return [want](Runner& r) -> CheckResult {
      // Indexed by the enum's numeric value, so the order must stay TouchButtons, Tilt,
      // SteeringWheel, counted from 0.
      static const char* names[] = {"buttons", "tilt", "wheel"};
      auto have = r.world().controllerType;
      return Held(have == want, names[static_cast<int>(have)]);
    };
  };
}

}  // namespace sim
