#include "content/HelpPages.h"

#include "platform/Shell.h"
#include "storage/ServerRequests.h"

bool OpenHelpPage(int pageId)
{
    return OpenUrl(HelpPageUrl(pageId));
}
