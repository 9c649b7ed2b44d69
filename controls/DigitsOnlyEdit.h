#pragma once
// Number edits that take digits only: a typed character that is no digit is refused, as a
// sign or a point would be. Text set by the program is shown as it is (a stored negative
// number included).

class QLineEdit;

// From now on `edit` refuses typed characters other than 0-9.
void AcceptDigitsOnly(QLineEdit* edit);
