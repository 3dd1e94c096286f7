/*
 * Defines the downcasts here because dynamic_cast needs both derived classes complete, and the
 * header only forward-declares them.
 */
#include "type/KilnElement.h"

#include "type/KilnJob.h"
#include "type/KilnWorker.h"

namespace type {

KilnElement::~KilnElement() = default;

KilnWorker* KilnElement::asWorker() {
  return dynamic_cast<KilnWorker*>(this);
}

KilnJob* KilnElement::asJob() {
  return dynamic_cast<KilnJob*>(this);
}

}  // namespace type
