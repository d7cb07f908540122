/*
 * Moves the shared state word between offline, monitor-online and worker-command states and ties
 * each move to the link lock and, where needed, to opening or closing the port. Each entry first
 * claims the word with a compare-exchange, so two callers cannot both start a transition, and only
 * then takes the lock. A failure rolls the word back and releases what was taken. Command mode and
 * the command lock share one enter and one leave routine; they differ only in whether the port is
 * touched.
 */
#include "comm/OnlineState.h"

#include "env/Environment.h"
#include "env/ExchangeErrors.h"

namespace Tovra { inline namespace VarnSoft {

namespace {

// The reply timeout is set before the port opens. The result is Open's own success flag.
bool OpenConfiguredPort(Environment& env) {
  const PlcConfig& config = env.PlcConfig;
  env.CommPort.SetReplyTimeout(config.LinkTimeWaitReceive);
  return env.CommPort.Open(config.LinkType, config.LinkName, config.LinkParameter, config.LinkParameterAdvanced);
}

[[noreturn]] void ThrowOpenError(const Environment& env) {
  if (env.PlcConfig.LinkType == PortKindTcp) throw ExceptionSwitchOpenTCPIPPortError();
  throw ExceptionSwitchOpenPortError();
}

// With Try this returns try_lock's result at once. With Wait it blocks and always reports success.
bool Take(std::recursive_mutex& lock, LockWait wait) {
  if (wait == LockWait::Try) return lock.try_lock();
  lock.lock();
  return true;
}

// Enters command mode or the command lock; withPort opens the port from offline.
void EnterCommand(bool withPort, LockWait wait) {
  Environment& env = GetEnvironment();
  int expected = StateOffline;
  // Claiming the word before taking the lock makes a second caller see StateEnteringCommand, fall
  // through to the final throw and never touch the lock.
  if (env.OnlineState.compare_exchange_strong(expected, StateEnteringCommand)) {
    if (!Take(env.LinkLock, wait)) {
      env.OnlineState = StateOffline;
      throw ExceptionSwitchCommandEnterError();
    }
    // Only command mode opens the port. The command lock skips this and holds the link without it.
    if (withPort && !OpenConfiguredPort(env)) {
      env.OnlineState = StateOffline;
      env.LinkLock.unlock();
      ThrowOpenError(env);
    }
    env.OnlineState = StateCommandFromOffline;
    return;
  }
  expected = StateOnline;
  if (env.OnlineState.compare_exchange_strong(expected, StateWaitingCommand)) {
    if (!Take(env.LinkLock, wait)) {
      expected = StateWaitingCommand;
      // The word goes back to online only if it still says waiting. If the monitor has already
      // started to leave, its state is kept.
      env.OnlineState.compare_exchange_strong(expected, StateOnline);
      throw ExceptionSwitchCommandEnterError();
    }
    // The monitor may have begun to leave while this thread waited.
    expected = StateWaitingCommand;
    if (!env.OnlineState.compare_exchange_strong(expected, StateCommandWhileOnline)) {
      env.LinkLock.unlock();
      throw ExceptionSwitchCommandEnterError();
    }
    return;
  }
  // Every other state, including another worker's command or any transition, refuses entry and
  // leaves the lock alone.
  throw ExceptionSwitchCommandEnterError();
}

void LeaveCommand(bool withPort) {
  Environment& env = GetEnvironment();
  // Only a worker that entered from offline closes the port. One that borrowed the monitor's port
  // hands it back open.
  switch (env.OnlineState.load()) {
    case StateCommandFromOffline:
      env.OnlineState = StateLeavingCommandOffline;
      if (withPort) env.CommPort.Close();
      env.OnlineState = StateOffline;
      env.LinkLock.unlock();
      return;
    case StateCommandWhileOnline:
      env.OnlineState = StateLeavingCommandOnline;
      env.OnlineState = StateOnline;
      env.LinkLock.unlock();
      return;
    default:
      // Leaving without a matching entry throws, and nothing is unlocked.
      throw ExceptionSwitchCommandLeaveError();
  }
}

}  // namespace

bool IsOnlineState(int state) {
  return state == StateOnline || state == StateWaitingCommand || state == StateCommandWhileOnline ||
         state == StateLeavingCommandOnline;
}

bool IsOnline() { return IsOnlineState(CurrentOnlineState()); }

int CurrentOnlineState() { return GetEnvironment().OnlineState.load(); }

bool CanEnterCommandLock(int state) { return state == StateOffline || state == StateOnline; }

void EnterOnline() {
  Environment& env = GetEnvironment();
  int expected = StateOffline;
  // Only offline can go online. The lock is taken with a blocking wait and kept for as long as the
  // monitor stays online.
  if (!env.OnlineState.compare_exchange_strong(expected, StateEnteringOnline)) throw ExceptionSwitchOnlineEnterError();
  env.LinkLock.lock();
  if (OpenConfiguredPort(env)) {
    env.OnlineState = StateOnline;
    return;
  }
  env.OnlineState = StateOffline;
  env.LinkLock.unlock();
  ThrowOpenError(env);
}

void LeaveOnline() {
  Environment& env = GetEnvironment();
  bool expectedState = false;
  // On failure compare_exchange_weak reloads the current value into state. The loop therefore
  // retries spurious failures and stops once the word is neither 3 nor 5.
  for (int state = env.OnlineState.load();;) {
    if (state != StateOnline && state != StateWaitingCommand) break;
    if (env.OnlineState.compare_exchange_weak(state, StateLeavingOnline)) {
      expectedState = true;
      break;
    }
  }
  if (expectedState) {
    // A worker waiting for the gap gets the lock now, sees the monitor leaving and gives up.
    env.LinkLock.unlock();
    env.LinkLock.lock();
  }
  // The port is closed and the lock given up whatever the state was, or nothing could ever
  // take the link again and the program could not close.
  env.CommPort.Close();
  env.OnlineState = StateOffline;
  env.LinkLock.unlock();
  // The throw comes only after the port is closed and the word is offline.
  if (!expectedState) throw ExceptionSwitchOnlineLeaveError();
}

void EnterCommandMode(LockWait wait) { EnterCommand(true, wait); }
void LeaveCommandMode() { LeaveCommand(true); }
void EnterCommandLock(LockWait wait) { EnterCommand(false, wait); }
void LeaveCommandLock() { LeaveCommand(false); }

} }  // namespace Tovra::VarnSoft
