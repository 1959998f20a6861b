# Tests of the About box and its link label.
