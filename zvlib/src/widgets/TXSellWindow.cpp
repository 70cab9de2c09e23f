// TXSellWindow: reading the cross-promotion file into texts and links, centring the buttons, opening links.
#include "widgets/TXSellWindow.h"

#include "platform/TPlatform.h"
#include "widgets/TText.h"
#include "windows/TWindowLanguage.h"
#include "windows/TWindowManager.h"
#include "xml/TXmlNode.h"

#include <strings.h>

// Fills a panel of named child windows from an XML file and opens the web addresses behind its
// buttons. The constructor binds SetupXSell and LaunchGameLink for the window script, which has to
// create the children before it calls SetupXSell, as they are looked up by name. SetupXSell keeps
// the addresses in mLinks, where LaunchGameLink later finds them through GetLink. A child that the
// layout lacks is skipped.
ZV_IMPLEMENT_WINDOW(TXSellWindow, TWindow)

const char* const TXSellWindow::kDataFile = "xsell/xsell.xml";

namespace {

str Numbered(const char* name, int n) {
    return str::getFormatted("%s%d", name, n);
}

}  // namespace

TXSellWindow::TXSellWindow() {
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindowLanguage* script = manager ? manager->GetLanguage() : nullptr;
    // Without a manager or a window language nothing is bound, and the two methods can be reached
    // only from C++.
    if (script) {
        mBindings.Bind(script->GetState(), {
            {"SetupXSell", LPCD::Method(this, &TXSellWindow::SetupXSell)},
            {"LaunchGameLink", LPCD::Method(this, &TXSellWindow::LaunchGameLink)},
        });
    }
}

TXSellWindow::~TXSellWindow() {}

// Null is accepted, so the result of a failed lookup can be passed straight in.
void TXSellWindow::Hide(TWindow* window) {
    if (window)
        window->SetFlags(window->GetFlags() & ~uint32_t(kVisible));
}

void TXSellWindow::SetupXSell() {
    TXmlNode document;
    // If parsing fails or the root element is absent, the game count stays 0 and the loop further
    // down hides all seven slots.
    TXmlNode* root = document.ParseFile(kDataFile) ? document.GetChild("xsell") : nullptr;
    int games = 0;
    if (root) {
        bool siteLink = false;
        TXmlNode* centre = nullptr;
        str name;
        TXmlNode* child = nullptr;
        root->ResetChildren();
        while (root->GetNextChild(&name, &child)) {
            if (name == str("gameinfo")) {
                // Only the first seven games have slots.
                if (games == kGameCount)
                    continue;
                ++games;
                if (TText* text = ZvCast<TText>(GetChildWindow(Numbered("descrip", games), -1))) {
                    str description = child->GetAttribute("description");
                    str linkText = child->GetAttribute("linktext");
                    if (linkText.length()) {
                        // The anchor's id is the name of the game's button. A click on the third
                        // game's link text makes TText::OnMouseUp look up "xsellbutton3" and run
                        // its command, so the ids and the button names must stay the same.
                        description += " <u><font color=\"003cff\"><a id='";
                        description += Numbered("xsellbutton", games);
                        description += "'>";
                        description += linkText;
                        description += "</a></font></u>";
                    }
                    text->SetText(description);
                }
                // Stored even when the layout has no description window, since the button needs
                // the address too.
                mLinks[games - 1] = child->GetAttribute("link");
            } else if (name == str("sitelink")) {
                siteLink = true;
                mLinks[kGameCount] = child->GetAttribute("link");
            } else if (name == str("centertext")) {
                centre = child;
            }
        }
        if (!siteLink)
            Hide(GetChildWindow(str("gamesite"), -1));
        if (centre) {
            if (TText* text = ZvCast<TText>(GetChildWindow(str("centertext1"), -1)))
                text->SetText(centre->GetAttribute("text1"));
            if (TText* text = ZvCast<TText>(GetChildWindow(str("centertext2"), -1)))
                text->SetText(centre->GetAttribute("text2"));
        }
    }
    // Slots are filled from 1 upwards, so the unused ones are at the end: with five games, 6 and 7
    // are hidden.
    for (int n = games + 1; n <= kGameCount; ++n) {
        Hide(GetChildWindow(Numbered("descrip", n), -1));
        Hide(GetChildWindow(Numbered("xsellbutton", n), -1));
    }

    // The layout gives these windows' centres as their positions.
    std::vector<str> centred;
    for (int n = 1; n <= kGameCount; ++n)
        centred.push_back(Numbered("xsellbutton", n));
    for (const char* name : {"sitelogo", "zentrovialogo", "gamesite"})
        centred.push_back(str(name));
    for (const str& name : centred) {
        TWindow* window = GetChildWindow(name, -1);
        if (!window)
            continue;
        TRect r;
        window->GetWindowRect(&r);
        int width = int(int64_t(r.right) - r.left);
        int height = int(int64_t(r.bottom) - r.top);
        // A window placed at 300 with a width of 81 moves to 260. Each call shifts the windows
        // again by half their size, so SetupXSell has to run just once for a layout.
        window->SetWindowPos(r.left - width / 2, r.top - height / 2);
    }
}

str TXSellWindow::GetLink(int n) const {
    if (n == 0)
        return mLinks[kGameCount];
    if (n >= 1 && n <= kGameCount)
        return mLinks[n - 1];
    return str();
}

void TXSellWindow::LaunchGameLink(int n) {
    if (n < 0 || n > kGameCount)
        return;
    str link = GetLink(n);
    if (link.length() == 0)
        return;
    // Web pages only; the browser refuses anything but plain addresses too.
    const char* text = link.c_str();
    if (strncasecmp(text, "http://", 7) != 0 && strncasecmp(text, "https://", 8) != 0) {
        WriteDbg("LaunchGameLink: %d is not a web address", n);
        return;
    }
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->OpenBrowser(text);
}
