#pragma once
// Choosing menu items as a user does: the enabling passes run first, and a disabled item does nothing.
#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

#include "app/MenuBar1.h"

namespace MenuDriving {

inline QAction* Item(const QString& name, int index = -1) { return MenuBar1::instance()->Item(name, index); }

// Runs the enabling passes as the menu bar does before a menu shows.
inline void Refresh() { MenuBar1::instance()->Enable_Menu_Items(); }

// Chooses the item after the enabling passes; false (and nothing happens) when it is disabled.
inline bool Choose(const QString& name) {
  Refresh();
  QAction* item = Item(name);
  if (!item || !item->isEnabled()) return false;
  item->trigger();
  return true;
}

// Chooses the item (the nth of its name, or the only one) after the enabling passes, as a click on it
// does: from the event loop, so that a failure escaping its command goes where the program's failures go
// (the Error window). False (and nothing happens) when it is disabled.
inline bool ChooseAsUser(const QString& name, int index = -1) {
  Refresh();
  QAction* item = Item(name, index);
  if (!item || !item->isEnabled()) return false;
  QMetaObject::invokeMethod(item, &QAction::trigger, Qt::QueuedConnection);
  QCoreApplication::sendPostedEvents(item, QEvent::MetaCall);
  return true;
}

inline void ClearClipboard() { QGuiApplication::clipboard()->clear(); }

}  // namespace MenuDriving
