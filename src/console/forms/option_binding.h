#pragma once
// Binds a form's option controls to the settings, both ways, by the controls' object names in
// OptionsFileLayout: a control shows its option's value, enabled state and hint, and every change
// the owner makes goes straight into the settings.

class QWidget;
class Settings;

// The main console's options, or with `additionalConsole` the additional console's two boxes.
void BindOptionControls(QWidget* form, Settings& settings, bool additionalConsole);
