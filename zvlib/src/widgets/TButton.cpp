// TButton: style keys, layers per state, sounds, the click mask, mouse handling, commands and radio groups.
#include "widgets/TButton.h"

#include "messages/TMessage.h"
#include "render/TTexture.h"
#include "script/TLuaFunction.h"
#include "script/TLuaTable.h"
#include "sound/TSound.h"
#include "widgets/TImage.h"
#include "widgets/TText.h"
#include "windows/TModalWindow.h"
#include "windows/TScreen.h"
#include "windows/TWindowLanguage.h"
#include "windows/TWindowManager.h"
#include "windows/TWindowSpider.h"
#include "windows/TWindowStyle.h"

#include <cstdio>
#include <memory>

// Keeps a button's look, sound and click behaviour in step with the mouse. The mouse handlers go
// through SetState, which stores the state and calls StateUpdate to pick a layer and perhaps play
// a sound; a release over a pressed button runs DoCommand. Leaving kNormal by mouse registers the
// button with the window manager as a listener, and OnMouseLeave undoes that. mState packs the
// type in its low four bits, the mouse state in the next three and the send-to-parent mark in the
// top bit. Init must know the type before it handles the on state and the pictures.
ZV_IMPLEMENT_WINDOW(TButton, TLayeredWindow)

// Turns off the other radio buttons of one group: pass 0 finds the nearest
// group start at or before the button, pass 1 walks from there to the next.
class TRadioButtonSpider : public TWindowSpider {
public:
    explicit TRadioButtonSpider(TButton* button) : mButton(button) {}
    bool Process(TWindow* window) override {
        if (mPass == 0) {
            // The mark is tested before the walk stops, so a button that carries the mark itself
            // becomes the start of its own group.
            if (window->GetFlags() & TWindow::kBeginGroup)
                mGroupStart = window;
            return window != mButton;
        }
        if (!mInGroup) {
            if (window != mGroupStart)
                return true;
            // The start window goes on to the radio test below, and the else keeps its own mark
            // from ending the walk at once.
            mInGroup = true;
        } else if (window->GetFlags() & TWindow::kBeginGroup) {
            return false;
        }
        // Only radio buttons belong to a group: check boxes and push buttons
        // between them keep their state.
        TButton* other = ZvCast<TButton>(window);
        // SetOn(false) starts no spider of its own, so this call cannot recurse through the group.
        if (other && other != mButton && other->GetButtonType() == TButton::kRadio)
            other->SetOn(false);
        return true;
    }
    int mPass = 0;
    bool mInGroup = false;
    TWindow* mGroupStart = nullptr;
    TButton* mButton;
};

namespace {

str IdName(const TWindow* window) {
    char name[16];
    // The id is padded to eight places with spaces: 0x1a2b gives four spaces and then 1a2b.
    snprintf(name, sizeof(name), "%8x", unsigned(window->GetWindowId()));
    return str(name);
}

// Visible all the way up to a visible enclosing modal.
bool ShownInModal(const TWindow* window, TModalWindow** modal) {
    // The walk begins with the window itself. Visibility is tested before the modal flag, so a
    // hidden modal fails as well, and so does a window with no modal above it.
    for (const TWindow* w = window; w; w = w->GetParent()) {
        if (!w->IsVisible())
            return false;
        if (w->GetFlags() & TWindow::kModal) {
            if (modal)
                *modal = ZvCast<TModalWindow>(const_cast<TWindow*>(w));
            return true;
        }
    }
    return false;
}

}  // namespace

TButton::LuaAction::~LuaAction() {
    delete mFunction;
}

// The function is not called here: the manager receives it with a message that carries the
// button's name. This action still owns mFunction and deletes it in its destructor.
void TButton::LuaAction::DoAction(TButton* button) {
    TWindowManager* manager = TWindowManager::GetInstance();
    if (!manager)
        return;
    manager->OnScriptMessage(new TMessage(TMessage::kLuaAction, str("LuaAction:") + button->GetName()), mFunction);
}

TButton::TButton()
    : TLayeredWindow(4), mState(0), mOptions(0), mCommand(nullptr), mMaskWidth(0), mMaskHeight(0),
      mSoundsPlayed(0)
{
}

TButton::~TButton() {
    // In any state but kNormal the button may be registered as a listener, and the manager must
    // not keep a pointer to a deleted button.
    if (GetMouseState() != kNormal) {
        if (TWindowManager* manager = TWindowManager::GetInstance())
            manager->RemoveMouseListener(this);
    }
    mState = uint8_t(mState & 0x8F);
    delete mCommand;
    mCommand = nullptr;
}

bool TButton::OnNewParent() {
    // Drops any hover or press, and through StateUpdate brings back the resting layer for the
    // current on state.
    SetState(kNormal);
    return true;
}

void TButton::Init(TWindowStyle& style) {
    TWindow::Init(style);
    str sound = style.GetString(str("sound"), str());
    str rolloverSound = style.GetString(str("rolloversound"), str());
    str mask = style.GetString(str("mask"), str());
    // Set before the on key and the graphics are handled: SetOn clears the group only for kRadio,
    // and the type decides how many pictures are read.
    SetButtonType(EType(style.GetInt(str("type"), 0)));
    TWindowManager::RedrawScreen();
    float scale = float(style.GetNumber(str("scale"), 1.0));
    bool sendToParent = style.GetBool(str("sendToParent"), false);
    bool beginGroup = style.GetBool(str("beginGroup"), false);
    bool close = style.GetBool(str("close"), false);
    bool isDefault = style.GetBool(str("default"), false);
    // The group mark comes first, so a button that begins a group and starts
    // on turns off only the buttons of its own group.
    if (beginGroup)
        mFlags |= kBeginGroup;
    if (style.GetBool(str("on"), false))
        SetOn(true);
    // This mark lives in mState, and the masks in SetState and SetButtonType both leave the top
    // bit alone.
    if (sendToParent)
        mState |= 0x80;
    if (close)
        mOptions |= kCloseBit;
    if (isDefault)
        mOptions |= kDefaultBit;
    if (sound.length() != 0)
        SetSound(kPressed, sound);
    if (rolloverSound.length() != 0)
        SetSound(kRollover, rolloverSound);
    if (mask.length() != 0)
        SetClickMask(TTexture::Get(mask));
    if (TLuaTable* graphics = style.GetTable(str("graphics"))) {
        std::unique_ptr<TLuaTable> hold(graphics);
        int count = GetButtonType() == kPush ? 3 : 4;
        unsigned int drawFlags = (style.GetBool(str("hflip"), false) ? 1u : 0u) |
                                 (style.GetBool(str("vflip"), false) ? 2u : 0u);
        bool rotate = style.GetBool(str("rotate"), false);
        TImage* previous = nullptr;
        for (int i = 0; i < count; ++i) {
            // Lua tables count from 1, so picture i + 1 goes to layer i.
            str name = graphics->GetString(i + 1, str());
            SetCurrentLayer(i);
            if (name.length() != 0) {
                TImage* image = new TImage(true);
                image->SetRotate(rotate);
                image->SetTexture(TTexture::Get(name), scale);
                char imageName[16];
                snprintf(imageName, sizeof(imageName), "image%d", i);
                image->SetName(str(imageName));
                image->SetDrawFlags(drawFlags);
                // A refused image still belongs to this method and is deleted here.
                if (AdoptChild(image, true))
                    previous = image;
                else
                    delete image;
            } else if (previous) {
                // A missing name repeats the last picture in this layer. A push button given only
                // two pictures shows the second for both pressed and rollover; a missing first
                // picture leaves layer 0 empty.
                AdoptChild(previous, true);
            }
        }
        FitToChildren();
    }
    if (TLuaFunction* command = style.GetFunction(str("command")))
        SetCommand(new LuaAction(command));
    // Ends the layer by layer filling, so later children do not land in the last picture's layer
    // only.
    SetCurrentLayer(kAllLayers);
}

void TButton::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    // Init left all layers selected; this picks the single layer that fits the resting state.
    SetState(kNormal);
}

void TButton::SetState(EMouseState state) {
    EMouseState old = GetMouseState();
    // The mask 0x8F keeps the type and the send-to-parent mark. A toggle that sends to its parent
    // is 0xA1 under the mouse and becomes 0x91 when pressed.
    mState = uint8_t((mState & 0x8F) | ((unsigned(state) & 0x07) << 4));
    // Called even when the state is unchanged, because SetOn relies on it to refresh the layer.
    StateUpdate(state, old);
}

void TButton::PlaySound(int state) {
    // mSounds has three entries, so kReleased, which is 3, has no sound.
    if (state < 0 || state > 2 || !mSounds[state])
        return;
    mSounds[state]->Play(false);
    ++mSoundsPlayed;
}

void TButton::StateUpdate(EMouseState newState, EMouseState oldState) {
    // The press sound is left out here because OnMouseUp plays it on release. The limit of 2 is
    // tested before mSounds is indexed.
    if (newState != oldState && newState != kPressed && oldState != kReleased && int(newState) <= 2 &&
        mSounds[newState] && IsVisible())
        PlaySound(newState);
    bool on = IsOn();
    switch (GetButtonType()) {
    case kPush:
        if (newState == kPressed)
            SetCurrentLayer(1);
        else if (newState == kRollover)
            SetCurrentLayer(2);
        else if (newState == kNormal)
            SetCurrentLayer(0);
        break;
    case kToggle:
    case kRadio:
        // A press previews the result of the click. A toggle that is on shows layer 3 under the
        // mouse, layer 0 while pressed and layer 2 after the release turned it off. kReleased
        // matches no branch and keeps the layer.
        if (newState == kPressed)
            SetCurrentLayer(on ? 0 : 1);
        else if (newState == kRollover)
            SetCurrentLayer(on ? 3 : 2);
        else if (newState == kNormal)
            SetCurrentLayer(on ? 1 : 0);
        break;
    default:
        break;
    }
}

void TButton::SetOn(bool on) {
    if (GetButtonType() == kRadio && on && mParent) {
        TRadioButtonSpider spider(this);
        mParent->ForEachChild(&spider, true);
        // Without a group mark at or before this button there is no start for the second pass, and
        // the other radio buttons stay as they are.
        if (spider.mGroupStart) {
            spider.mPass = 1;
            mParent->ForEachChild(&spider, true);
        }
    }
    if (on)
        mOptions |= kOnBit;
    else
        mOptions &= uint8_t(~kOnBit);
    // Sets the same state again only to show the layer for the new on bit; equal states play no
    // sound.
    SetState(GetMouseState());
}

void TButton::SetCommand(Action* action) {
    // Setting the current command again must not delete it.
    if (action == mCommand)
        return;
    delete mCommand;
    mCommand = action;
}

void TButton::SetSound(EMouseState state, str name) {
    if (int(state) < 0 || int(state) > 2)
        return;
    mSounds[state] = TSound::Get(name, true, 0);
}

void TButton::SetClickMask(boost::shared_ptr<TTexture> texture) {
    if (!texture)
        return;
    TColor32* pixels = nullptr;
    unsigned int pitch = 0;
    // If the lock fails, the previous mask stays in force.
    if (!texture->Lock(&pixels, &pitch))
        return;
    int w = int(texture->GetWidth()), h = int(texture->GetHeight());
    mClickMask.assign(size_t(std::max(w, 0)) * size_t(std::max(h, 0)), TColor32());
    mMaskWidth = w;
    mMaskHeight = h;
    // The pitch counts pixels, not bytes. With width 100 and pitch 128, pixel (3, 2) is read at
    // 259 and stored at 203.
    for (int y = 0; y < h && pixels; ++y)
        for (int x = 0; x < w; ++x)
            mClickMask[size_t(y) * size_t(w) + size_t(x)] = pixels[size_t(y) * pitch + size_t(x)];
    texture->Unlock();
}

void TButton::SetLabel(str text) {
    if (TText* label = ZvCast<TText>(GetChildWindow(str("label"), -1)))
        label->SetText(text);
}

str TButton::GetLabel() {
    TText* label = ZvCast<TText>(GetChildWindow(str("label"), -1));
    return label ? label->GetText() : str();
}

bool TButton::ReleaseCapture(const TPoint& point) {
    int w = int(GetWindowWidth()), h = int(GetWindowHeight());
    bool off = point.x < 0 || point.y < 0 || point.x >= w || point.y >= h;
    if (!off && mMaskWidth >= 1 && mMaskHeight >= 1 && w > 0 && h > 0) {
        // The mask is stretched over the window: at x 120 in a window 200 wide, a mask 50 wide is
        // read at column 30. The 64-bit product cannot overflow.
        int mx = int(int64_t(point.x) * mMaskWidth / w);
        int my = int(int64_t(point.y) * mMaskHeight / h);
        if (mx >= mMaskWidth || my >= mMaskHeight) {
            off = true;
        } else {
            TColor32 p = mClickMask[size_t(my) * size_t(mMaskWidth) + size_t(mx)];
            // A mask pixel counts as off the button only when all three colours are below 20.
            off = p.Red() < 20 && p.Green() < 20 && p.Blue() < 20;
        }
    }
    if (off)
        OnMouseLeave();
    return off;
}

bool TButton::OnMouseDown(const TPoint& point) {
    TWindowManager* manager = TWindowManager::GetInstance();
    // From the other states the button was registered earlier, when it left kNormal.
    if (GetMouseState() == kNormal && manager)
        manager->AddMouseListener(this);
    SetState(kPressed);
    // Comes after the press is set, so that a press on a masked-out spot is taken back together
    // with its listener.
    ReleaseCapture(point);
    return true;
}

bool TButton::OnMouseMove(const TPoint& point) {
    // A press dragged off the button is dropped here. Coming back gives only kRollover, and a
    // release then runs no command.
    if (ReleaseCapture(point))
        return false;
    if (GetMouseState() != kNormal)
        return true;
    SetState(kRollover);
    if (TWindowManager* manager = TWindowManager::GetInstance())
        manager->AddMouseListener(this);
    return true;
}

bool TButton::OnMouseLeave() {
    // The state must be read before SetState below overwrites it, or the listener would stay
    // registered.
    if (GetMouseState() != kNormal) {
        if (TWindowManager* manager = TWindowManager::GetInstance())
            manager->RemoveMouseListener(this);
    }
    SetState(kNormal);
    return true;
}

bool TButton::OnMouseUp(const TPoint& point) {
    if (GetMouseState() == kNormal || ReleaseCapture(point))
        return true;
    TWindowManager* manager = TWindowManager::GetInstance();
    bool inTopModal = true;
    if (GetMouseState() == kPressed) {
        // Called directly, so overrides see the release while mState still says kPressed.
        StateUpdate(kReleased, kPressed);
        if (mSounds[kPressed]) {
            TModalWindow* modal = nullptr;
            if (ShownInModal(this, &modal))
                PlaySound(kPressed);
        }
        // On true the button has left the screen, so its on state is not changed and it only lets
        // go of the mouse.
        if (DoCommand()) {
            OnMouseLeave();
            return true;
        }
        // Asked after the command, which may have opened another modal on top; the button then
        // goes back to kNormal instead of kRollover.
        inTopModal = manager && FindParentModal() == manager->GetTopModalWindow();
        // The on state changes after DoCommand, so an Action that calls IsOn sees the value from
        // before the click.
        if (GetButtonType() == kRadio)
            SetOn(true);
        else if (GetButtonType() == kToggle)
            mOptions ^= kOnBit;
    }
    TModalWindow* modal = nullptr;
    if (ShownInModal(this, &modal) && inTopModal)
        SetState(kRollover);
    else
        OnMouseLeave();
    return true;
}

bool TButton::DoCommand() {
    TWindowManager* manager = TWindowManager::GetInstance();
    if (!manager)
        return false;
    if (ClosesModal()) {
        if (TModalWindow* modal = FindParentModal())
            manager->PostWindowMessage(new TMessage(TMessage::kCloseWindow, IdName(modal)));
        // Leaves the button's name in a script global, so a script can tell which button closed
        // the modal.
        if (TWindowLanguage* script = manager->GetLanguage())
            script->SetGlobalString(str("gReturnValue"), mName);
    }
    TWindow* target = mParent;
    if (SendsToParent()) {
        TModalWindow* top = manager->GetTopModalWindow();
        // With the mark set, the press goes to the window that owns the top modal; without a modal
        // there is no target.
        target = top ? top->GetParent() : nullptr;
    }
    TMessage* message = new TMessage(TMessage::kButtonPress, mName, target);
    if (!mCommand) {
        manager->PostWindowMessage(message);
        return false;
    }
    mCommand->DoAction(this);
    TWindow* screen = manager->GetScreen();
    // The command may have closed the window the message was meant for.
    if (target && !(screen && target->IsInside(screen)))
        message->SetTarget(nullptr);
    // Reaching the screen proves the button is still shown, so the message goes out and the caller
    // may go on with its state.
    for (TWindow* w = mParent; w; w = w->GetParent()) {
        if (w == screen) {
            manager->PostWindowMessage(message);
            return false;
        }
    }
    // Off the screen, only a message marked for the parent is still posted. Posting hands the
    // message over, so the other case must delete it.
    if (SendsToParent())
        manager->PostWindowMessage(message);
    else
        delete message;
    return true;
}
