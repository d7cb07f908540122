// The property widgets of the Object Property dock. Each edits one part of a page or element:
// setContent loads it without reporting an edit, getContent writes back every field the widget
// edits, and contentChanged reports each edit by the user.
#pragma once

#include "ui/DataPageWidget.h"
#include "ui/EditAnimationWidget.h"
#include "ui/EditBaseWidget.h"
#include "ui/EditBitmapListWidget.h"
#include "ui/EditDateWidget.h"
#include "ui/EditFontWidget.h"
#include "ui/EditStaticBitmapWidget.h"
#include "ui/EditStaticProgressBarWidget.h"
#include "ui/EditStaticTextWidget.h"
#include "ui/EditTextListWidget.h"
#include "ui/EditTimeWidget.h"
#include "ui/EditVariableWidget.h"
