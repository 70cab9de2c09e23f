// RBlankActionSpider: a visited button loses its command.
#include "screens/RBlankActionSpider.h"

#include "widgets/TButton.h"

RBlankActionSpider::~RBlankActionSpider() = default;

bool RBlankActionSpider::Process(TWindow* child) {
    if (TButton* button = ZvCast<TButton>(child))
        button->SetCommand(nullptr);
    return true;
}
