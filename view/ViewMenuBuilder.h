#pragma once
// How the image view makes the popups of its context menu: the main frame installs the
// builder of its own menus, so the view's menu runs the same commands with the same states.

#include <functional>

#include "res/menus.h"

class QMenu;
class QWidget;

using ViewMenuBuilder = std::function<QMenu*(const MenuItem& popup, QWidget* parent)>;

// Null uninstalls; without a builder the view shows no context menu.
void SetViewMenuBuilder(ViewMenuBuilder builder);
const ViewMenuBuilder& GetViewMenuBuilder();
