#pragma once
// Memory refused to the program's pictures, large buffers and history states around a step, as the tests
// of commands short of memory use it.
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "platform/ModalHost.h"
#include "platform/Picture.h"
#include "support/Fixture.h"

namespace MemoryShortage {

// What the user is told when a command cannot get its memory.
inline const QString kOutOfMemory = QStringLiteral("Out of Memory^Insufficient memory to create a new picture");

// From now on, allocations of at least minBytes fail once `allowed` of them have been made (on whichever
// thread asks: the PNG writer's threads ask for their bands' memory together).
inline void ShortOfMemoryAfter(int allowed, qint64 minBytes) {
  auto made = std::make_shared<std::atomic<int>>(0);
  Platform::SetAllocationRefusal([=](qint64 bytes) { return bytes >= minBytes && (*made)++ >= allowed; });
}

// Runs `step` with allocations of at least minBytes refused after `allowed` of them, expecting "Out of
// Memory" after whatever the caller scripted for the step to ask first. False when the step needed no
// refused allocation and so showed no message.
inline bool RefusedAfter(int allowed, qint64 minBytes, const std::function<void()>& step) {
  ShortOfMemoryAfter(allowed, minBytes);
  Fixture::ExpectMessageBox(kOutOfMemory, QStringLiteral("Ok"));
  step();
  Platform::SetAllocationRefusal(nullptr);
  if (Platform::ModalHost::Pending() == 0) return true;
  Platform::ModalHost::ClearScript();
  return false;
}

// From now on only the nth allocation of at least minBytes (counting from 0) fails; every other one is
// made, before it and after it. `reached` tells whether the nth was asked for.
inline std::shared_ptr<std::atomic<bool>> OnlyRefused(int nth, qint64 minBytes) {
  auto made = std::make_shared<std::atomic<int>>(0);
  auto reached = std::make_shared<std::atomic<bool>>(false);
  Platform::SetAllocationRefusal([=](qint64 bytes) {
    if (bytes < minBytes || (*made)++ != nth) return false;
    *reached = true;
    return true;
  });
  return reached;
}

// Runs `step` with every allocation made, counting those of at least minBytes that it asks for.
inline int AskedFor(qint64 minBytes, const std::function<void()>& step) {
  auto asked = std::make_shared<std::atomic<int>>(0);
  Platform::SetAllocationRefusal([=](qint64 bytes) {
    if (bytes >= minBytes) ++*asked;
    return false;
  });
  step();
  Platform::SetAllocationRefusal(nullptr);
  return *asked;
}

// What a step did when one allocation alone was refused.
struct OneRefusal {
  bool reached = false;  // the step asked for the refused allocation
  bool told = false;     // and the user was told "Out of Memory"
};

// Runs `step` with only the nth allocation of at least minBytes refused, prepared for "Out of Memory"
// after whatever the caller scripted for the step to ask first. A step that gets by without the refused
// allocation may go on without telling the user.
inline OneRefusal RefusedAlone(int nth, qint64 minBytes, const std::function<void()>& step) {
  const auto reached = OnlyRefused(nth, minBytes);
  Fixture::ExpectMessageBox(kOutOfMemory, QStringLiteral("Ok"));
  step();
  Platform::SetAllocationRefusal(nullptr);
  OneRefusal result;
  result.reached = *reached;
  result.told = Platform::ModalHost::Pending() == 0;
  if (!result.told) Platform::ModalHost::ClearScript();
  return result;
}

}  // namespace MemoryShortage
