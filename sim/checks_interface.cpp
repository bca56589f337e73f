// Checks on what the interface shows: texts, colours, images, buttons and sliders, read through
// the built-in components' declarations.
#include <cmath>

#include "sim/commands.h"

namespace sim {

namespace {

// A check of one declared number of a component of the object: "expect fill REF V",
// "expect value REF V".
template <class T>
auto ComponentNumber(const char* what, const char* noun, double tolerance, const char* field) {
  // Serves both "fill" and "value": T picks the component and field names the number in its
  // declaration, so T must declare that field or Declared throws when the check runs. The closures
  // keep noun and field as bare pointers, so callers must pass strings that outlive the registered
  // checks, as the literals below do.
  return [what, noun, tolerance, field](Runner& runner, Args& a) -> Check {
    RefExpr ref = runner.Ref(a);
    double want = a.Number(what);
    a.End();
    return [ref, want, noun, tolerance, field](Runner& r) -> CheckResult {
      RESOLVE_OBJECT(r, ref, o);
      auto* c = o->GetComponent<T>();
      if (!c) return Held(false, o->Path() + " has no " + noun);
      double v = Declared(*c, field).number;
      return Held(Near(v, want, tolerance), Num(v));
    };
  };
}

}  // namespace

void RegisterInterfaceChecks() {
  auto& C = Runner::Checks();

  C["text"] = [](Runner& runner, Args& a) -> Check {
    RefExpr ref = runner.Ref(a);
    std::string want = a.String("the text");
    a.End();
    // The object is resolved anew on each run, so the check sees the text as it stands then. The
    // comparison is exact, including case and spaces.
    return [ref, want](Runner& r) -> CheckResult {
      RESOLVE_OBJECT(r, ref, o);
      auto* t = o->GetComponent<host::Text>();
      if (!t) return Held(false, o->Path() + " has no text");
      std::string shown = Declared(*t, "text").text;
      return Held(shown == want, Quote(shown));
    };
  };

  C["color"] = [](Runner& runner, Args& a) -> Check {
    RefExpr ref = runner.Ref(a);
    double cr = a.Number("red"), cg = a.Number("green"), cb = a.Number("blue");
    a.End();
    return [ref, cr, cg, cb](Runner& r) -> CheckResult {
      // RESOLVE_OBJECT does not fit here, because a REF that ends in a colour or material field is
      // valid although it leads to no object.
      Resolved res = r.ResolveOrFail(ref);
      if (!res.ok()) return Held(false, res.error);
      host::Color c;
      // A field that itself holds a colour or a material is taken before any component is looked
      // at. A material field that is null passes this test by and, having no object, ends at
      // "holds none".
      if (res.field && res.value.kind == host::ValueKind::Material && res.value.material) {
        c = res.value.material->color();
      } else if (res.field && res.value.kind == host::ValueKind::Color) {
        c = res.value.color;
      } else if (!res.object) {
        // From here on the colour comes from a component, so an object is needed. The order of the
        // branches decides when there are several: an object with both a text and an image is
        // judged by its text.
        return Held(false, ref.text + " holds none");
      } else if (auto* t = res.object->GetComponent<host::Text>()) {
        c = Declared(*t, "color").color;
      } else if (auto* i = res.object->GetComponent<host::Image>()) {
        c = Declared(*i, "color").color;
      } else if (auto* rend = res.object->GetComponent<host::Renderer>()) {
        // The material's colour wins over the renderer's own declared colour, which counts only
        // when there is no material.
        host::Material* m = Declared(*rend, "material").material;
        c = m ? m->color() : Declared(*rend, "color").color;
      } else if (auto* l = res.object->GetComponent<host::Light>()) {
        c = Declared(*l, "color").color;
      } else {
        return Held(false, res.object->Path() + " has no colour");
      }
      // Each channel has its own margin: with red 0.5 wanted, 0.509 holds and 0.52 does not. Alpha
      // is neither compared nor shown.
      return Held(Near(c.r, cr, 0.01) && Near(c.g, cg, 0.01) && Near(c.b, cb, 0.01),
                  Num(c.r) + " " + Num(c.g) + " " + Num(c.b));
    };
  };

  C["fill"] = ComponentNumber<host::Image>("a fill amount", "image", 0.001, "fill");

  C["sprite"] = [](Runner& runner, Args& a) -> Check {
    RefExpr ref = runner.Ref(a);
    NameOrRef want = ReadNameOrRef(runner, a, "a sprite");
    a.End();
    return [ref, want](Runner& r) -> CheckResult {
      RESOLVE_OBJECT(r, ref, o);
      auto* img = o->GetComponent<host::Image>();
      if (!img) return Held(false, o->Path() + " has no image");
      // The wanted name is fetched when the check runs, so a REF gives the sprite name its field
      // holds at that moment.
      std::string w = want.Get(r);
      std::string sprite = Declared(*img, "sprite").text;
      return Held(sprite == w, sprite.empty() ? "none" : sprite);
    };
  };

  // Builds both checks from one body; want is copied through both inner lambdas because this outer
  // call has long returned when they run.
  auto pressable = [](bool want) {
    return [want](Runner& runner, Args& a) -> Check {
      RefExpr ref = runner.Ref(a);
      a.End();
      return [ref, want](Runner& r) -> CheckResult {
        RESOLVE_OBJECT(r, ref, o);
        auto* b = o->GetComponent<host::Button>();
        if (!b) return Held(false, o->Path() + " has no button");
        // Judges by the button's own flag alone; whether its object is active plays no part.
        bool interactable = Declared(*b, "interactable").flag;
        return Held(interactable == want, interactable ? "pressable" : "unpressable");
      };
    };
  };
  C["pressable"] = pressable(true);
  C["unpressable"] = pressable(false);

  C["value"] = ComponentNumber<host::Slider>("a value", "slider", 0.001, "value");
}

}  // namespace sim
