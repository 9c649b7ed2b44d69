#pragma once
// The option records the tool modules keep for the run.

// Frees every tool module's cached option record, with what each owns; called once as the
// program exits.
void FreeToolOptionRecords();
