// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>

// The preview program's texts outside its window (the command line, the messages), in
// the user's language: PreviewText::tr("...").
class PreviewText
{
    Q_DECLARE_TR_FUNCTIONS(dregwell_preview)
};
