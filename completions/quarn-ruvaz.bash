complete -W "send spaces health setup preview install publish edit delete" quarn-ruvaz
