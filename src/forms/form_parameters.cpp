#include "forms/form.h"

void Form::save() {}
void Form::open() {}
