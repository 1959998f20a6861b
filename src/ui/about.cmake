# Sources of the About box and its link label (added to karteva_ui).
