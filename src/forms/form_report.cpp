#include "forms/form.h"

void Form::exportReport() {}
