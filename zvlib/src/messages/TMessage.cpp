// TMessage: class identity.
#include "messages/TMessage.h"

ZV_IMPLEMENT_ROOT_CLASS(TMessage)

TMessage::~TMessage() {}
