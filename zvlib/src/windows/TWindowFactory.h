// TWindowFactory: window factories by class id, and the script type names that refer to them.
#pragma once
#include "core/ClassId.h"
#include "core/str.h"

#include <map>

class TWindow;

// A class id is only ever called as a factory when the class registered that
// factory here (ZV_IMPLEMENT_WINDOW does it), so an id of a class that cannot
// be created, or any other number, never becomes a call.
class TWindowFactory {
public:
    typedef TWindow* (*TCreate)();

    // Records the factory of a class; true, so it can initialise a static.
    static bool Register(TClassId id, TCreate create);
    // The registered factory of the id, or null.
    static TCreate Find(TClassId id);

    // Type names. An id of 0 stands for a name without a class; an id that is
    // not a registered factory is reported and kept as 0.
    void AddType(str typeName, TClassId id);
    // 0 for a name that is not registered or has no class.
    TClassId GetClassId(str typeName) const;
    bool HasType(str typeName) const;
    // A new window of the named type, not yet adopted; null, with a log line,
    // when the name is unknown or has no class.
    TWindow* Create(str typeName) const;

private:
    std::map<str, TClassId> mTypes;
};
