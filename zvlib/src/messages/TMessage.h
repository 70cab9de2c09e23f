// TMessage: a window message {type, name, target window} and its type numbers.
#pragma once
#include "core/ClassId.h"
#include "core/str.h"

#include <cstdint>

class TWindow;

// Whoever holds a message owns it; a send or post operation takes it over, and
// a message pushed to Lua is owned by Lua's collector from then on.
class TMessage {
public:
    // Types 1 to 6 are also constants of the window language.
    enum : int32_t {
        kScriptMessage = 0,   // made by a script before it sets its own type
        kCloseWindow = 1,
        kDefaultAction = 2,
        kButtonPress = 3,
        kPressAnyKey = 4,
        kQuitNow = 5,
        kModalClosed = 6,
        kTextEdited = 7,
        kLuaAction = 8,
        kSliderChanged = 9,
        kSliderReleased = 10,
        kSliderClickBefore = 11,
        kSliderClickAfter = 12,
    };

    explicit TMessage(int32_t type = kScriptMessage, str name = str(), TWindow* target = nullptr)
        : mType(type), mName(name), mTarget(target)
    {
    }
    virtual ~TMessage();
    TMessage(const TMessage&) = default;
    TMessage& operator=(const TMessage&) = default;

    ZV_DECLARE_CLASS()

    int32_t GetType() const { return mType; }
    void SetType(int32_t type) { mType = type; }
    const str& GetName() const { return mName; }
    void SetName(str name) { mName = name; }
    // Not owned; null sends the message to the focus or top modal window.
    TWindow* GetTarget() const { return mTarget; }
    void SetTarget(TWindow* target) { mTarget = target; }

private:
    int32_t mType;
    str mName;
    TWindow* mTarget;
};
