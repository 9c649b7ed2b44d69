#pragma once
// The tools' part of the document: its commands that run a tool's routine or ask for the
// current tool. Start-up registers them once, before the first document is made.

// Adds the tools' command sets to every document made from now on; again changes nothing.
void RegisterToolLevel();
