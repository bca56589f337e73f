// The runner's commands on the world: scenes, time, calls, controls, fields (of behaviours and
// built-in components alike), objects, the save store and the bus.
#include <cmath>
#include <cstdint>

#include "host/scene.h"
#include "host/vehicle.h"
#include "runtime/controls.h"
#include "runtime/physics/physics.h"
#include "sim/commands.h"

namespace sim {

namespace {

// A run is refused when it is longer than the runner allows (the frame rate set before it
// applies): the frames it plays then stay within an int, too.
void CheckRunLength(const Runner& runner, const Args& a, const std::string& command,
                    double seconds) {
  // The comparison is strict, so a run of exactly the allowed length passes. Both callers check
  // while the script is read, before any frame count is narrowed to an int.
  if (seconds > runner.maxRunSeconds())
    a.Fail(command + " is longer than a run may be (" + DurationText(runner.maxRunSeconds()) +
           "; busgame sim --max-run allows more)");
}

}  // namespace

// Fills the runner's action table, one entry a command word. Each entry works in two steps: the
// outer function reads and checks the words while the script is compiled, and the function it
// returns does the work when the scenario reaches that line. What the text alone can prove wrong
// goes to a.Fail, and the code after such a call counts on it not returning; what depends on the
// running world goes to ActionFailed. The returned functions capture by value because they outlive
// the reading of their line.
void RegisterWorldActions() {
  auto& A = Runner::Actions();

  A["launch"] = [](Runner&, Args& a) -> Action {
    a.End();
    return [](Runner& r) { r.engine().Launch(); };
  };
  A["scene"] = [](Runner&, Args& a) -> Action {
    std::string name = a.String("a scene name");
    a.End();
    return [name](Runner& r) {
      // The name is looked up only when the action runs, so an unknown scene fails the action and
      // not the reading of the script. LoadNow takes a position, and the first scene of that name
      // wins.
      bool known = false;
      for (int i = 0; i < r.world().sceneSource().Count(); ++i)
        if (r.world().sceneSource().NameAt(i) == name) {
          known = true;
          r.world().LoadNow(i);
          break;
        }
      if (!known) r.ActionFailed("no scene named " + Quote(name));
    };
  };
  A["run"] = [](Runner& runner, Args& a) -> Action {
    // The word is copied before Duration consumes it, so a refusal can repeat the run as the
    // script spelled it, such as "run 3h".
    const std::string text = a.Peek().text;
    double t = a.Duration("the time to run");
    a.End();
    CheckRunLength(runner, a, "run " + text, t);
    return [t](Runner& r) {
      // A part of a frame counts as a whole one: 0.51 s at 60 frames a second is 30.6, so 31
      // frames. The small subtraction keeps rounding noise from adding a frame: 0.07 * 100 comes
      // out just above 7 in floating point and must still give 7, not 8.
      int n = static_cast<int>(std::ceil(t * r.framerate_ - 1e-6));
      r.Advance(n);
    };
  };
  A["frames"] = [](Runner& runner, Args& a) -> Action {
    long long n = a.Integer("a number of frames");
    // CheckRunLength has only an upper limit, so a negative count has to be refused here.
    if (n < 0) a.Fail("the number of frames cannot be negative");
    a.End();
    // The limit is in seconds, so the count is converted at the rate the script has set up to this
    // line: 600 frames are 10 s at 60 a second but 20 s at 30.
    CheckRunLength(runner, a, "frames " + std::to_string(n),
                   static_cast<double>(n) / runner.compileFramerate_);
    return [n](Runner& r) { r.Advance(static_cast<int>(n)); };
  };
  A["framerate"] = [](Runner& runner, Args& a) -> Action {
    long long n = a.Integer("frames per second");
    // The lower bound also keeps the division in "frames" away from zero.
    if (n < 1 || n > 1000) a.Fail("frames per second must be from 1 to 1000");
    a.End();
    // The rate is kept twice. This copy changes while the script is read, so the length checks of
    // later lines use it; framerate_ changes only when the action runs, so runs placed earlier in
    // the script still play at the old rate.
    runner.compileFramerate_ = static_cast<int>(n);
    return [n](Runner& r) { r.framerate_ = static_cast<int>(n); };
  };
  A["call"] = [](Runner& runner, Args& a) -> Action {
    std::string text = a.Word("CLASS.operation");
    // The last dot separates the operation, since the reference may hold dots itself: "A.b.Op"
    // gives the reference "A.b" and the operation "Op". A text without a dot, or with nothing
    // after the last one, is refused.
    std::size_t dot = text.rfind('.');
    if (dot == std::string::npos || dot + 1 == text.size())
      a.Fail("call needs REF.operation, not " + text);
    std::string op = text.substr(dot + 1);
    RefExpr ref;
    try {
      ref = ParseRef(text.substr(0, dot), runner.classes());
    } catch (const std::exception& e) {
      a.Fail(e.what());
    }
    // Only a bare class reference tells at this point which class will be called. With further
    // steps the target is known when the action runs, and the operation is checked there.
    if (ref.root == RefExpr::Root::Class && ref.steps.empty() && !ref.cls->FindOp(op))
      a.Fail(ref.cls->name + " has no operation " + op);
    host::OpArg arg;
    if (!a.empty()) {
      const Token& t = a.Next("an argument");
      // The quotes decide the kind: "5" in quotes is passed as text, a bare 5 as an int, and any
      // other bare word is refused.
      if (t.quoted) {
        arg.kind = host::ArgKind::String;
        arg.text = t.text;
      } else if (auto n = ParseInteger(t.text)) {
        // ParseInteger yields a long long, so the range is tested before narrowing: 2147483648 is
        // refused instead of wrapping.
        if (*n < INT32_MIN || *n > INT32_MAX)
          a.Fail("the argument " + t.text + " is out of the int range");
        arg.kind = host::ArgKind::Int;
        arg.number = static_cast<int>(*n);
      } else {
        a.Fail("the argument must be a whole number or a quoted text, not " + t.text);
      }
    }
    // The argument's kind can be compared only now that it has been read. FindOp cannot return
    // null here, because a bare class without the operation was refused above.
    if (ref.root == RefExpr::Root::Class && ref.steps.empty()) {
      const host::OpInfo* info = ref.cls->FindOp(op);
      if (info->arg != arg.kind)
        a.Fail(ref.cls->name + "." + op +
               (info->arg == host::ArgKind::None  ? " takes no argument"
                : info->arg == host::ArgKind::Int ? " takes a whole number"
                                                  : " takes a quoted text"));
    }
    a.End();
    return [ref, op, arg](Runner& r) {
      Resolved res = r.ResolveOrFail(ref);
      if (!res.ok()) return r.ActionFailed("call " + ref.text + "." + op + ": " + res.error);
      host::Behaviour* target = res.behaviour;
      // A reference that leads to an object and not to one behaviour calls the first of its
      // components, in their stored order, whose class has the operation. Later components that
      // have it too are not called.
      if (!target && res.object) {
        for (auto& c : res.object->components())
          if (auto* b = dynamic_cast<host::Behaviour*>(c.get()))
            if (b->Class().FindOp(op)) {
              target = b;
              break;
            }
      }
      if (!target) return r.ActionFailed("call " + ref.text + "." + op + ": nothing to call");
      if (!target->CallOperation(op, arg))
        r.ActionFailed(target->Class().name + " has no operation " + op);
    };
  };
  A["click"] = [](Runner& runner, Args& a) -> Action {
    RefExpr ref = runner.Ref(a);
    a.End();
    return [ref](Runner& r) {
      Resolved res = r.ResolveOrFail(ref);
      // A reference that does not resolve and an object without a button both end as null, so they
      // share one message.
      auto* button = res.ok() ? ComponentOf<host::Button>(res.object) : nullptr;
      if (!button) return r.ActionFailed("click " + ref.text + ": no button there");
      runtime::PressButton(r.world(), *button);
    };
  };
  A["slide"] = [](Runner& runner, Args& a) -> Action {
    RefExpr ref = runner.Ref(a);
    double v = a.Number("a value");
    a.End();
    return [ref, v](Runner& r) {
      Resolved res = r.ResolveOrFail(ref);
      auto* slider = res.ok() ? ComponentOf<host::Slider>(res.object) : nullptr;
      if (!slider) return r.ActionFailed("slide " + ref.text + ": no slider there");
      runtime::MoveSlider(r.world(), *slider, static_cast<float>(v));
    };
  };
  A["set"] = [](Runner& runner, Args& a) -> Action {
    RefExpr ref = runner.Ref(a);
    if (!ref.endsInField()) a.Fail("set needs a field: " + ref.text);
    // The field is found from the script's text alone, so the value can be read against the
    // field's type before any world is involved.
    const host::FieldInfo* f = StaticField(runner, ref);
    if (!f) a.Fail("cannot tell what " + ref.text + " holds");
    // A list takes one entry at a time; without an index there is no single value to read.
    if (f->list && !IsIndexed(ref))
      a.Fail(ref.text + " is a list: set one entry, " + ref.text + "[N]");
    ValueSpec wanted = ReadValue(runner, a, *f);
    a.End();
    // The function is mutable because Finish works on its own captured copy of the value;
    // wanted.value is used only once Finish has succeeded.
    return [ref, wanted](Runner& r) mutable {
      Resolved res = r.ResolveOrFail(ref);
      if (!res.ok() || !res.field) return r.ActionFailed("set " + ref.text + ": " + res.error);
      std::string why;
      if (!Finish(r, wanted, why)) return r.ActionFailed("set " + ref.text + ": " + why);
      host::Value v = wanted.value;
      // The setter takes the field's whole value, so one entry is changed by fetching the list,
      // replacing the item and writing the full list back. A negative index means the reference
      // names the field itself.
      if (res.index >= 0) {
        host::Value list = res.field->get(*res.owner);
        list.items[static_cast<std::size_t>(res.index)] = v;
        v = list;
      }
      // An empty string from the setter means success; other text is the reason for the failure.
      std::string err = res.field->set(*res.owner, v);
      if (!err.empty()) r.ActionFailed("set " + ref.text + ": " + err);
    };
  };
  // Builds both commands from one body. The flag is fixed at registration and handed down through
  // the compile step into the action.
  auto showHide = [](bool show) {
    return [show](Runner& runner, Args& a) -> Action {
      RefExpr ref = runner.Ref(a);
      a.End();
      return [ref, show](Runner& r) {
        Resolved res = r.ResolveOrFail(ref);
        // A reference may resolve and still lead to no object; that case has no error text of its
        // own, hence "holds none".
        if (!res.ok() || !res.object)
          return r.ActionFailed((show ? "show " : "hide ") + ref.text + ": " +
                                (res.ok() ? "holds none" : res.error));
        res.object->SetActive(show);
      };
    };
  };
  A["show"] = showHide(true);
  A["hide"] = showHide(false);

  A["prefs"] = [](Runner&, Args& a) -> Action {
    std::string type = a.Word("int, float or string");
    std::string key = a.Word("a key");
    if (type == "int") {
      long long v = a.Integer("an int");
      // The value is read as a long long, so one that would change when narrowed is refused while
      // the script is read.
      if (v < INT32_MIN || v > INT32_MAX) a.Fail("the value does not fit a 32-bit int");
      a.End();
      return [key, v](Runner& r) { r.engine().prefs().SetInt(key, static_cast<std::int32_t>(v)); };
    }
    if (type == "float") {
      double v = a.Number("a float");
      a.End();
      return [key, v](Runner& r) { r.engine().prefs().SetFloat(key, static_cast<float>(v)); };
    }
    if (type == "string") {
      std::string v = a.String("a text");
      a.End();
      return [key, v](Runner& r) { r.engine().prefs().SetString(key, v); };
    }
    a.Fail("prefs takes int, float or string, not " + type);
  };

  A["events"] = [](Runner&, Args& a) -> Action {
    std::string w = a.Word("clear");
    if (w != "clear") a.Fail("events takes clear");
    a.End();
    return [](Runner& r) { r.ClearRecords(); };
  };

  A["bus"] = [](Runner& runner, Args& a) -> Action {
    std::string what = a.Word("speed, enter, stay, exit or hit");
    if (what == "speed") {
      double kmh = a.Number("a speed in km/h");
      a.End();
      return [kmh](Runner& r) {
        // The active player vehicle comes first; any vehicle FindVehicle returns is the fallback,
        // and the action fails only when both give none.
        host::VehicleController* v = host::vehicles::ActivePlayerVehicle();
        if (!v) v = host::vehicles::FindVehicle();
        if (!v) return r.ActionFailed("bus speed: there is no player vehicle");
        v->OverrideSpeed(static_cast<float>(kmh));
      };
    }
    // The word is checked before the next one is taken, so a misspelt command is reported as such
    // and not as a missing tag.
    if (what != "enter" && what != "stay" && what != "exit" && what != "hit")
      a.Fail("bus takes speed, enter, stay, exit or hit, not " + what);
    const Token& t = a.Next("a tag or @REF");
    std::optional<RefExpr> volumeRef;
    std::string tag, name;
    if (!t.text.empty() && t.text[0] == '@') {
      try {
        volumeRef = ParseRef(t.text.substr(1), runner.classes());
      } catch (const std::exception& e) {
        a.Fail(e.what());
      }
    } else {
      tag = t.text;
      // "Stop#North" looks for the tag "Stop" on an object named "North". The name is cut out
      // first, because shortening the tag drops it. Without a '#' the name stays empty and any
      // object with the tag will do.
      if (auto hash = tag.find('#'); hash != std::string::npos) {
        name = tag.substr(hash + 1);
        tag = tag.substr(0, hash);
      }
    }
    a.End();
    return [what, volumeRef, tag, name](Runner& r) {
      Resolved busRes = Resolve(ParseRef("bus", r.classes()), r.world());
      if (!busRes.ok()) return r.ActionFailed("bus " + what + ": " + busRes.error);
      host::GameObject* bus = busRes.object;
      host::Collider* volume = nullptr;
      // A hit needs a solid collider, the other three a trigger; the search and the made volume
      // below both follow this flag.
      bool solid = what == "hit";
      // A volume given by reference is used as it is, without the trigger test that the search by
      // tag applies.
      if (volumeRef) {
        Resolved v = r.ResolveOrFail(*volumeRef);
        if (!v.ok() || !v.object)
          return r.ActionFailed("bus " + what + " @" + volumeRef->text + ": " + v.error);
        volume = v.object->GetComponent<host::Collider>();
        if (!volume)
          return r.ActionFailed("bus " + what + ": " + volumeRef->text + " has no collider");
        if (!volume->enabled || !v.object->activeInHierarchy()) return;  // sends nothing
      } else {
        for (auto& c : r.world().colliders()) {
          host::Collider* col = c.get();
          if (!col || !col->enabled || !col->gameObject().activeInHierarchy()) continue;
          // Skips the wrong sort of collider: for a hit, solid is true and triggers are passed
          // over; for enter, stay and exit it is false and solid ones are.
          if (col->gameObject().tag() != tag || col->isTrigger == solid) continue;
          if (!name.empty() && col->gameObject().name() != name) continue;
          // Colliders under the bus's own root are left out, or the bus could be made to meet
          // itself.
          if (col->gameObject().root() == bus->root()) continue;
          volume = col;
          break;
        }
        // With no match, a small collider is made at the bus so the event can still be sent.
        // Nothing here removes it afterwards.
        if (!volume) {
          host::GameObject* made = host::CreateObject(name.empty() ? tag : name, nullptr);
          made->SetTag(tag);
          made->transform().SetPosition(bus->transform().position());
          volume = made->AddComponent<host::Collider>();
          volume->isTrigger = !solid;
          volume->size = {0.1f, 0.1f, 0.1f};
          r.out() << "note: the scene has no volume tagged " << tag
                  << "; a bare one was made at the bus\n";
        }
      }
      auto& physics = r.world().physics();
      if (what == "enter")
        physics.ForceEnter(*bus, *volume);
      else if (what == "stay")
        physics.ForceStay(*bus, *volume);
      else if (what == "exit")
        physics.ForceExit(*bus, *volume);
      else {
        // A hit reaches the game as a collision and, like an enter, as the volume's enter (the
        // bus's trigger handler meets traffic through its enter); nothing stays inside.
        physics.ForceCollision(*bus, *volume);
        physics.ForceEnter(*bus, *volume);
        physics.ForceExit(*bus, *volume);
      }
    };
  };
}

}  // namespace sim
