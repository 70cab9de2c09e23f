// Blurb: a tip or an antique fact and its text.
#include "progress/Blurb.h"

#include "platform/TPlatform.h"
#include "strings/TStringTable.h"

int Blurb::mNumberOfBlurbs = 0;

Blurb::Blurb(EBlurbType type, str key) : mId(mNumberOfBlurbs++), mType(type), mKey(key) {}

str Blurb::GetBody() const {
    TPlatform* platform = TPlatform::GetInstance();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    return table ? table->GetString(mKey) : str();
}
