/*
 * Plays the opening animation when an object tagged "Player" enters the trigger and the closing
 * one when it leaves. Start has to fetch the animator first, since the handlers and reset reach it
 * through checked().
 */
#include "actors/gates.h"

#include "host/log.h"

namespace actors {

void ParkingGate::Bind(host::Binder<ParkingGate>& b) {
  b.Field("ani", &ParkingGate::ani);
  b.Op("reset", &ParkingGate::reset);
}

void ParkingGate::Start() {
  ani = gameObject().GetComponent<host::Animator>();
}

void ParkingGate::OnTriggerEnter(host::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  host::Log("playing animation");
  ani.checked()->Play("Open GAte");
}

void ParkingGate::OnTriggerExit(host::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  ani.checked()->Play("CloseGate");
}

void ParkingGate::reset() {
  host::Animator& a = *ani.checked();
  a.SetBool("isOpen", false);
  a.SetFloat("type", 0);
}

}  // namespace actors
