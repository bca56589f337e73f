// The advert network answers on a thread of its own. These wrap an advert's event handler so that
// its body runs on the behaviour that asked (held through a weak handle) only while that
// behaviour still exists; a late answer ends with a log line.
#pragma once

#include <string>
#include <string_view>

#include "host/ads.h"
#include "host/log.h"
#include "host/ref.h"

namespace services {

// Runs where the network calls it (the body only sets flags, drops adverts or sends analytics).
template <class C, class F>
auto OnBehaviour(C* behaviour, std::string_view what, F body) {
  host::Ref<C> self = behaviour;
  return [self, what, body](const auto&... args) {
    C* c = self.get();
    if (!c) {
      host::Log(std::string(C::kClassName) + ": " + std::string(what) + " after it was gone");
      return;
    }
    body(*c, args...);
  };
}

// Forwarded to the main thread through the network's dispatcher first.
template <class C, class F>
auto OnMainThread(C* behaviour, std::string_view what, F body) {
  auto handler = OnBehaviour(behaviour, what, body);
  return [handler](const auto&... args) {
    host::Ads().RunOnMainThread([handler, args...] { handler(args...); });
  };
}

}  // namespace services
