#pragma once
// The component base: objects that are owned, named, initialised on creation
// and stored with a window's layout.
//
//   TPersistent              published properties and assignment
//   └ TComponent             owner, name, loading state, end-of-loading step
//     └ TIdInitializerComponent
//       └ TIdBaseComponent   root of the network and syslog components
//
// Published properties are Q_PROPERTYs; STORED false marks the ones never
// saved. Owner and name map onto the QObject parent and objectName, so an
// owner destroys its components. Each class sets its defaults in its own
// constructor, base classes first, which is the initialisation step run on
// creation. Classes that are stored with a window declare
//   Q_INVOKABLE explicit TSomething(QObject *owner = nullptr);
// so that the store can build a pristine instance to learn the defaults.

#include <QObject>

#include <string>

class TPersistent : public QObject {
    Q_OBJECT
public:
    explicit TPersistent(QObject *parent = nullptr) : QObject(parent) {}

    // Copies the settings of source into this object. The general assignment
    // refuses everything: "Cannot assign a <source class> to a <this class>".
    virtual void Assign(const TPersistent *source);

protected:
    [[noreturn]] void AssignError(const TPersistent *source) const;
};

class TComponent : public TPersistent {
    Q_OBJECT
public:
    explicit TComponent(QObject *owner = nullptr) : TPersistent(owner) {}

    QObject *Owner() const { return parent(); }
    std::string Name() const { return objectName().toStdString(); }
    void SetName(const std::string &name) { setObjectName(QString::fromStdString(name)); }

    // True between BeginLoading() and the end-of-loading step.
    bool IsLoading() const { return loading_; }

    // Called by the store before it writes the stored properties.
    void BeginLoading() { loading_ = true; }

    // End-of-loading step, called once all stored properties are written.
    // Overrides call the inherited one first.
    virtual void Loaded() { loading_ = false; }

    // Called instead of Loaded() when a stored value could not be read: the
    // component leaves the loading state without acting on what was read so
    // far. Overrides call the inherited one first.
    virtual void LoadingFailed() { loading_ = false; }

private:
    bool loading_ = false;
};

class TIdInitializerComponent : public TComponent {
    Q_OBJECT
public:
    explicit TIdInitializerComponent(QObject *owner = nullptr) : TComponent(owner) {}
};

class TIdBaseComponent : public TIdInitializerComponent {
    Q_OBJECT
public:
    explicit TIdBaseComponent(QObject *owner = nullptr) : TIdInitializerComponent(owner) {}
};
