/*
 * Keeps a per-thread pointer to the innermost stop question; closing a scope restores the outer
 * one, and an empty function answers false.
 */
#include "core/stop_scope.h"

namespace vallix {
namespace {

thread_local const std::function<bool()>* current_stop = nullptr;

}  // namespace

StopScope::StopScope(const std::function<bool()>& stop) : previous_(current_stop) { current_stop = &stop; }

StopScope::~StopScope() { current_stop = previous_; }

bool stop_requested() { return current_stop != nullptr && *current_stop && (*current_stop)(); }

}  // namespace vallix
