#pragma once
// Reads a stored component text the way a window reads its stored settings:
// into a fresh component of the given class and name, owned by `window`.

#include "base/ComponentStore.h"

#include <QObject>
#include <QString>

#include <string>

template <class Component>
Component *LoadStoredComponent(const QString &text, const std::string &name, QObject &window)
{
    auto *loaded = new Component(&window);
    loaded->SetName(name);
    ComponentStore::Load(text, &window);
    return loaded;
}
