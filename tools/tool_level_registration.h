#pragma once
// The tools' part of the document: its commands that run a tool's routine or ask for the
// current tool, and the current pattern its pattern fills tile with. Start-up registers them
// once, before the first document is made.

// Adds the tools' command sets to every document made from now on and gives the document
// the current pattern; again changes nothing.
void RegisterToolLevel();
