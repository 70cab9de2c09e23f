// TButton: push, toggle and radio buttons: state layers, sounds, click mask, commands and the button message.
#pragma once
#include "core/Color.h"
#include "windows/TLayeredWindow.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

class TSound;
class TTexture;
class TLuaFunction;

class TButton;
ZV_DECLARE_FACTORY(TButton, TWindow)

// Four layers: push shows normal, pressed, rollover; toggle and radio show
// off, on, off-rollover, on-rollover (pressed shows the opposite normal one).
class TButton : public TLayeredWindow {
public:
    enum EType { kPush = 0, kToggle = 1, kRadio = 2 };
    enum EMouseState { kNormal = 0, kPressed = 1, kRollover = 2, kReleased = 3 };

    // What a click runs.
    class Action {
    public:
        virtual ~Action() {}
        virtual void DoAction(TButton* button) = 0;
    };
    // A Lua function run inside the waiting window script.
    class LuaAction : public Action {
    public:
        // Takes the function over.
        explicit LuaAction(TLuaFunction* function) : mFunction(function) {}
        ~LuaAction() override;
        LuaAction(const LuaAction&) = delete;
        LuaAction& operator=(const LuaAction&) = delete;
        void DoAction(TButton* button) override;
        TLuaFunction* GetFunction() const { return mFunction; }

    private:
        TLuaFunction* mFunction;
    };

    TButton();
    ZV_DECLARE_CLASS()
    ~TButton() override;
    bool OnNewParent() override;
    void Init(TWindowStyle& style) override;
    void PostChildrenInit(TWindowStyle& style) override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnMouseUp(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;
    bool OnMouseLeave() override;
    virtual void StateUpdate(EMouseState newState, EMouseState oldState);
    virtual void SetState(EMouseState state);

    void SetOn(bool on);
    bool IsOn() const { return (mOptions & kOnBit) != 0; }
    // Takes the command over; the previous one is deleted (null: none).
    void SetCommand(Action* action);
    Action* GetCommand() const { return mCommand; }
    // What a click does; true when the command took the button off the screen.
    bool DoCommand();
    void SetSound(EMouseState state, str name);
    void SetClickMask(boost::shared_ptr<TTexture> texture);
    void SetLabel(str text);
    str GetLabel();
    // True (after OnMouseLeave) when the client point is off the button.
    bool ReleaseCapture(const TPoint& point);

    EType GetButtonType() const { return EType(mState & 0x0F); }
    void SetButtonType(EType type) { mState = uint8_t((mState & 0xF0) | (unsigned(type) & 0x0F)); }
    EMouseState GetMouseState() const { return EMouseState((mState >> 4) & 0x07); }
    bool IsDefault() const { return (mOptions & kDefaultBit) != 0; }
    bool ClosesModal() const { return (mOptions & kCloseBit) != 0; }
    bool SendsToParent() const { return (mState & 0x80) != 0; }
    // State sounds played so far (for the owner's checks).
    int GetSoundsPlayed() const { return mSoundsPlayed; }

private:
    enum : uint8_t { kOnBit = 1, kCloseBit = 2, kDefaultBit = 4 };
    void PlaySound(int state);

    uint8_t mState;
    uint8_t mOptions;
    Action* mCommand;
    boost::shared_ptr<TSound> mSounds[3];
    std::vector<TColor32> mClickMask;
    int mMaskWidth;
    int mMaskHeight;
    int mSoundsPlayed;
};
