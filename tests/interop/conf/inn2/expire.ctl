/remember/:11
*:A:1:90:never
