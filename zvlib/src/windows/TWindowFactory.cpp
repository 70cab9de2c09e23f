// TWindowFactory: the factory table and the type-name table.
#include "windows/TWindowFactory.h"

#include "core/Log.h"
#include "windows/TWindow.h"

namespace {

// The map is a function-local static, built on first use, because Register can run while another
// file's statics are initialised, before a namespace-scope map here would be sure to exist.
std::map<TClassId, TWindowFactory::TCreate>& Factories() {
    static std::map<TClassId, TWindowFactory::TCreate> factories;
    return factories;
}

}  // namespace

bool TWindowFactory::Register(TClassId id, TCreate create) {
    // Keeps null factories out of the table; a second registration of an id replaces the first.
    if (id != 0 && create)
        Factories()[id] = create;
    return true;
}

TWindowFactory::TCreate TWindowFactory::Find(TClassId id) {
    auto it = Factories().find(id);
    return it == Factories().end() ? nullptr : it->second;
}

void TWindowFactory::AddType(str typeName, TClassId id) {
    // The test is made once, now: a class must be registered before its name is added, since a
    // later Register leaves the stored 0 as it is.
    if (id != 0 && !Find(id)) {
        WriteDbg("window type %s: the class cannot be created by name", typeName.c_str());
        id = 0;
    }
    mTypes[typeName] = id;
}

TClassId TWindowFactory::GetClassId(str typeName) const {
    auto it = mTypes.find(typeName);
    return it == mTypes.end() ? 0 : it->second;
}

bool TWindowFactory::HasType(str typeName) const {
    return mTypes.find(typeName) != mTypes.end();
}

TWindow* TWindowFactory::Create(str typeName) const {
    auto it = mTypes.find(typeName);
    if (it == mTypes.end()) {
        WriteDbg("unknown window type %s", typeName.c_str());
        return nullptr;
    }
    if (it->second == 0) {
        WriteDbg("window type %s has no class", typeName.c_str());
        return nullptr;
    }
    return TWindow::CreateFromId(it->second);
}
