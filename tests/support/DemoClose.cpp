// DemoClose: the close box posted and the events handled up to the quit.
#include "DemoClose.h"

#include "host/THostEvent.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "platform/TPlatformData.h"
#include "windows/TWindowManager.h"

#include <cstdio>

namespace zvtest {

void CloseWindowUntilQuit(TPlatform* platform, TWindowManager* wm) {
    THostEvent close;
    close.kind = THostEvent::kWindowClose;
    platform->GetPlatformData()->PostHostEvent(close);
    for (int pass = 0; pass < 100000; ++pass) {
        TEvent e;
        platform->GetEvent(&e);
        if (e.type == TEvent::kQuit) {
            printf("quit\n");
            return;
        }
        if (e.type == TEvent::kCloseRequest)
            platform->Exit(0);
        wm->HandleEvent(&e);
    }
}

}  // namespace zvtest
