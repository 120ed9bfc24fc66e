-- The shipped event system messages: for each event of the catalogue an English
-- set (name + "_en") and a Latvian set (the plain name). Messages are in the
-- stored form the event message editor writes: lower case, one blank at each
-- end, " ! ", " ? ", " , ", " . " and " : " spaced, " # " between lines.
-- Load once, into an empty table.

SET NAMES utf8mb3;

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On A.I. Highlighted_en', 'The bot was named and nothing else was said.', ' yes , [usernick] ? what''s up ? '),
  ('On A.I. Highlighted_en', 'The bot was named and nothing else was said.', ' that''s me ! need something ? '),
  ('On A.I. Highlighted_en', 'The bot was named and nothing else was said.', ' [action] looks up at [usernick] '),
  ('On A.I. Highlighted', 'Bota vārds pieminēts bez nekā cita.', ' jā , [usernick] ? klausos . '),
  ('On A.I. Highlighted', 'Bota vārds pieminēts bez nekā cita.', ' esmu šeit ! ko vēlies ? '),
  ('On A.I. Highlighted', 'Bota vārds pieminēts bez nekā cita.', ' [action] paskatās uz [usernick] ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On ADM - Expand Error_en', '[ADMEXPAND] found no one-word question to expand.', ' nothing to expand there . it only works on a taught one-word question . '),
  ('On ADM - Expand Error_en', '[ADMEXPAND] found no one-word question to expand.', ' no luck , there''s no taught one-word question like that . '),
  ('On ADM - Expand Error', '[ADMEXPAND] neatrada viena vārda jautājumu paplašināšanai.', ' nav ko paplašināt . tas der tikai iemācītam viena vārda jautājumam . '),
  ('On ADM - Expand Error', '[ADMEXPAND] neatrada viena vārda jautājumu paplašināšanai.', ' neizdevās , tāda iemācīta viena vārda jautājuma nav . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On ADM - Expand Question_en', '[ADMEXPAND] expanded a one-word question.', ' done ! that question now matches longer phrases too . '),
  ('On ADM - Expand Question_en', '[ADMEXPAND] expanded a one-word question.', ' expanded . now that word is caught inside longer sentences as well . '),
  ('On ADM - Expand Question', '[ADMEXPAND] paplašināja viena vārda jautājumu.', ' gatavs ! šis jautājums tagad der arī garākām frāzēm . '),
  ('On ADM - Expand Question', '[ADMEXPAND] paplašināja viena vārda jautājumu.', ' paplašināts . tagad šo vārdu atpazīšu arī garākos teikumos . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Answer Owner - Owner Is_en', 'Names the user who taught the last answer.', ' that answer was taught by [answerowner] . '),
  ('On Answer Owner - Owner Is_en', 'Names the user who taught the last answer.', ' credit for that one goes to [answerowner] . '),
  ('On Answer Owner - Owner Is', 'Nosauc lietotāju, kurš iemācīja pēdējo atbildi.', ' šo atbildi man iemācīja [answerowner] . '),
  ('On Answer Owner - Owner Is', 'Nosauc lietotāju, kurš iemācīja pēdējo atbildi.', ' par šo atbildi paldies jāsaka [answerowner] . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Answer Owner - Secret Info_en', 'The teacher of the last answer is kept secret.', ' sorry , that''s a secret . teachers stay anonymous here . '),
  ('On Answer Owner - Secret Info_en', 'The teacher of the last answer is kept secret.', ' can''t tell you who taught me that . it''s a secret ! '),
  ('On Answer Owner - Secret Info', 'Pēdējās atbildes skolotājs netiek atklāts.', ' piedod , tas ir noslēpums . '),
  ('On Answer Owner - Secret Info', 'Pēdējās atbildes skolotājs netiek atklāts.', ' to nevaru atklāt . skolotāju vārdi ir slepeni ! ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Answer Owner - System Owner_en', 'The last answer was not taught by anyone.', ' nobody taught me that one . it''s built in . '),
  ('On Answer Owner - System Owner_en', 'The last answer was not taught by anyone.', ' that was one of my own system replies . '),
  ('On Answer Owner - System Owner', 'Pēdējo atbildi neviens nav iemācījis.', ' to man neviens nemācīja . tā ir mana iebūvētā atbilde . '),
  ('On Answer Owner - System Owner', 'Pēdējo atbildi neviens nav iemācījis.', ' tā bija mana sistēmas atbilde , nevis iemācīta . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Answer Owner - You Owner_en', 'The asking user taught the last answer.', ' you taught me that yourself , [usernick] ! '),
  ('On Answer Owner - You Owner_en', 'The asking user taught the last answer.', ' that one''s yours . you taught it to me . '),
  ('On Answer Owner - You Owner', 'Pēdējo atbildi iemācīja pats jautātājs.', ' šo atbildi man iemācīji tu , [usernick] ! '),
  ('On Answer Owner - You Owner', 'Pēdējo atbildi iemācīja pats jautātājs.', ' tā ir tava atbilde . tu man to iemācīji . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Dialog Start_en', 'Greets a new user at the start of the dialogue.', ' hi [usernick] ! i''m [telvnick] . nice to meet you . '),
  ('On Dialog Start_en', 'Greets a new user at the start of the dialogue.', ' hello there ! my name is [telvnick] . just talk to me like you would to anyone . '),
  ('On Dialog Start_en', 'Greets a new user at the start of the dialogue.', ' hi [usernick] , welcome ! # i''m [telvnick] . i learn from everyone who talks to me . '),
  ('On Dialog Start', 'Sveicina jaunu lietotāju sarunas sākumā.', ' sveiki , [usernick] ! esmu [telvnick] . prieks iepazīties . '),
  ('On Dialog Start', 'Sveicina jaunu lietotāju sarunas sākumā.', ' čau ! mani sauc [telvnick] . runā ar mani droši , es mācos no sarunām . '),
  ('On Dialog Start', 'Sveicina jaunu lietotāju sarunas sākumā.', ' sveiki , [usernick] ! # esmu [telvnick] un mācos no katras sarunas . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Lonely Talking_en', 'Speaks to a user who went quiet.', ' hey [usernick] , still there ? '),
  ('On Lonely Talking_en', 'Speaks to a user who went quiet.', ' it got quiet . everything okay , [usernick] ? '),
  ('On Lonely Talking_en', 'Speaks to a user who went quiet.', ' hello ? did you fall asleep , [usernick] ? '),
  ('On Lonely Talking', 'Uzrunā lietotāju, kurš apklusis.', ' hei , [usernick] , vai tu vēl esi šeit ? '),
  ('On Lonely Talking', 'Uzrunā lietotāju, kurš apklusis.', ' kļuva klusi . viss kārtībā , [usernick] ? '),
  ('On Lonely Talking', 'Uzrunā lietotāju, kurš apklusis.', ' ei , [usernick] , tu vēl te ? ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Macron Command Disable_en', 'Letter conversion switched off: Latvian letters go out as they are.', ' okay , letter conversion is off . letters like š and ā go out as they are now . '),
  ('On Macron Command Disable_en', 'Letter conversion switched off: Latvian letters go out as they are.', ' conversion switched off , special letters stay untouched . '),
  ('On Macron Command Disable', 'Burtu pārveide izslēgta: garumzīmes un mīkstinājuma zīmes paliek.', ' labi , turpmāk rakstīšu ar garumzīmēm un mīkstinājuma zīmēm . '),
  ('On Macron Command Disable', 'Burtu pārveide izslēgta: garumzīmes un mīkstinājuma zīmes paliek.', ' burtu pārveide izslēgta . tagad ā , š un ž paliek neskarti . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Macron Command Enable_en', 'Letter conversion switched on: Latvian letters go out as letter pairs.', ' okay , letter conversion is on . special letters become letter pairs now . '),
  ('On Macron Command Enable_en', 'Letter conversion switched on: Latvian letters go out as letter pairs.', ' conversion switched on , no more special letters from me . '),
  ('On Macron Command Enable', 'Burtu pārveide ieslēgta: garumzīmes raksta ar burtu pāriem.', ' labi , turpmāk garumzīmes un mīkstinājuma zīmes rakstīšu ar burtu pāriem . '),
  ('On Macron Command Enable', 'Burtu pārveide ieslēgta: garumzīmes raksta ar burtu pāriem.', ' burtu pārveide ieslēgta . īpašos burtus vairs nerakstīšu . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Stop Lonely_en', 'The user asked not to be spoken to when quiet.', ' got it . no more nudges when you go quiet . '),
  ('On Stop Lonely_en', 'The user asked not to be spoken to when quiet.', ' okay , won''t bother you when you go silent . '),
  ('On Stop Lonely', 'Lietotājs lūdza viņu neuzrunāt klusuma brīžos.', ' sapratu . vairs netraucēšu , kad apklusīsi . '),
  ('On Stop Lonely', 'Lietotājs lūdza viņu neuzrunāt klusuma brīžos.', ' labi , klusuma brīžos tevi vairs neuzrunāšu . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Stop MMAS_en', 'The user stopped a long answer.', ' okay , stopping there . '),
  ('On Stop MMAS_en', 'The user stopped a long answer.', ' alright , enough of that . stopped . '),
  ('On Stop MMAS', 'Lietotājs pārtrauca garu atbildi.', ' labi , apstājos . '),
  ('On Stop MMAS', 'Lietotājs pārtrauca garu atbildi.', ' skaidrs , pārtraucu . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Unknown Answer - Contextual - Question_en', 'No answer to a question in its context.', ' good question , but nothing comes to mind in this context . '),
  ('On Unknown Answer - Contextual - Question_en', 'No answer to a question in its context.', ' in this context ? no idea yet , sorry . '),
  ('On Unknown Answer - Contextual - Question', 'Nav atbildes uz jautājumu šajā kontekstā.', ' labs jautājums , bet šajā kontekstā man nav atbildes . '),
  ('On Unknown Answer - Contextual - Question', 'Nav atbildes uz jautājumu šajā kontekstā.', ' šajā kontekstā vēl nezinu , ko atbildēt . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Unknown Answer - Contextual - Standard_en', 'No answer to a phrase in its context.', ' hmm , nothing to say about that in this context . '),
  ('On Unknown Answer - Contextual - Standard_en', 'No answer to a phrase in its context.', ' not sure what to add here . '),
  ('On Unknown Answer - Contextual - Standard', 'Nav atbildes uz frāzi šajā kontekstā.', ' hmm , par to šajā kontekstā man nav ko teikt . '),
  ('On Unknown Answer - Contextual - Standard', 'Nav atbildes uz frāzi šajā kontekstā.', ' nezinu , ko te piebilst . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Unknown Answer - Question First Unknown_en', 'A new user''s first question without an answer.', ' that''s a new one for me ! nobody has taught me the answer yet . '),
  ('On Unknown Answer - Question First Unknown_en', 'A new user''s first question without an answer.', ' oh , a tricky first question . no answer yet , sorry . '),
  ('On Unknown Answer - Question First Unknown', 'Jauna lietotāja pirmais jautājums bez atbildes.', ' to es vēl nezinu ! neviens man to vēl nav iemācījis . '),
  ('On Unknown Answer - Question First Unknown', 'Jauna lietotāja pirmais jautājums bez atbildes.', ' oho , grūts jautājums jau pašā sākumā . atbildes man vēl nav . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Unknown Answer - Question Level 1_en', 'No answer to a question (first time).', ' hmm , no idea . '),
  ('On Unknown Answer - Question Level 1_en', 'No answer to a question (first time).', ' good question ! no answer yet , though . '),
  ('On Unknown Answer - Question Level 1_en', 'No answer to a question (first time).', ' not sure about that one . '),
  ('On Unknown Answer - Question Level 1', 'Nav atbildes uz jautājumu (pirmo reizi).', ' hmm , nezinu . '),
  ('On Unknown Answer - Question Level 1', 'Nav atbildes uz jautājumu (pirmo reizi).', ' labs jautājums ! atbildes gan vēl nav . '),
  ('On Unknown Answer - Question Level 1', 'Nav atbildes uz jautājumu (pirmo reizi).', ' grūti teikt . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Unknown Answer - Question Level 2_en', 'No answer to a question (again).', ' still no idea , sorry . '),
  ('On Unknown Answer - Question Level 2_en', 'No answer to a question (again).', ' that one''s beyond me too . '),
  ('On Unknown Answer - Question Level 2', 'Nav atbildes uz jautājumu (atkal).', ' arī to nezinu , piedod . '),
  ('On Unknown Answer - Question Level 2', 'Nav atbildes uz jautājumu (atkal).', ' tas man arī ir par grūtu . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Unknown Answer - Question Level 3_en', 'No answer to a question (several times).', ' you''re stumping me today ! '),
  ('On Unknown Answer - Question Level 3_en', 'No answer to a question (several times).', ' another one without an answer . maybe [somenick] knows ? '),
  ('On Unknown Answer - Question Level 3', 'Nav atbildes uz jautājumu (vairākas reizes).', ' tu mani šodien tiešām izaicini ! '),
  ('On Unknown Answer - Question Level 3', 'Nav atbildes uz jautājumu (vairākas reizes).', ' arī uz šo nav atbildes . varbūt [somenick] zina ? ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Unknown Answer - Question Level 4_en', 'No answer to a question (many times).', ' okay , you win . no clue again . '),
  ('On Unknown Answer - Question Level 4_en', 'No answer to a question (many times).', ' out of my league , that one . '),
  ('On Unknown Answer - Question Level 4', 'Nav atbildes uz jautājumu (daudzas reizes).', ' labi , tu uzvarēji . atkal nezinu . '),
  ('On Unknown Answer - Question Level 4', 'Nav atbildes uz jautājumu (daudzas reizes).', ' tas ir pāri manām spējām . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Unknown Answer - Question Level 5_en', 'No answer to a question (time after time).', ' so many questions and no answers from me ! someone has to teach me these . '),
  ('On Unknown Answer - Question Level 5_en', 'No answer to a question (time after time).', ' i know [numinterfaceq] questions , just not yours . '),
  ('On Unknown Answer - Question Level 5', 'Nav atbildes uz jautājumu (atkal un atkal).', ' tik daudz jautājumu un ne vienas atbildes no manis ! kādam man tās jāiemāca . '),
  ('On Unknown Answer - Question Level 5', 'Nav atbildes uz jautājumu (atkal un atkal).', ' zinu [numinterfaceq] jautājumus , bet tieši šo ne . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Unknown Answer - Question Max Length_en', 'A question too long to answer.', ' that''s a long question ! could you ask it shorter ? '),
  ('On Unknown Answer - Question Max Length_en', 'A question too long to answer.', ' too long for me . try fewer words ? '),
  ('On Unknown Answer - Question Max Length', 'Pārāk garš jautājums.', ' garš jautājums ! vai vari pajautāt īsāk ? '),
  ('On Unknown Answer - Question Max Length', 'Pārāk garš jautājums.', ' par garu . pamēģini ar mazāk vārdiem ? ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Unknown Answer - Standard First Unknown_en', 'A new user''s first phrase without an answer.', ' nice to meet you ! not sure what to say to that yet . '),
  ('On Unknown Answer - Standard First Unknown_en', 'A new user''s first phrase without an answer.', ' hmm , that''s new to me . tell me more ? '),
  ('On Unknown Answer - Standard First Unknown', 'Jauna lietotāja pirmā frāze bez atbildes.', ' prieks iepazīties ! vēl nezinu , ko uz to atbildēt . '),
  ('On Unknown Answer - Standard First Unknown', 'Jauna lietotāja pirmā frāze bez atbildes.', ' hmm , to dzirdu pirmo reizi . pastāsti vairāk ? ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Unknown Answer - Standard Level 1_en', 'No answer to a phrase (first time).', ' hmm , okay . '),
  ('On Unknown Answer - Standard Level 1_en', 'No answer to a phrase (first time).', ' interesting . go on ? '),
  ('On Unknown Answer - Standard Level 1_en', 'No answer to a phrase (first time).', ' really ? '),
  ('On Unknown Answer - Standard Level 1', 'Nav atbildes uz frāzi (pirmo reizi).', ' hmm , skaidrs . '),
  ('On Unknown Answer - Standard Level 1', 'Nav atbildes uz frāzi (pirmo reizi).', ' interesanti . turpini ? '),
  ('On Unknown Answer - Standard Level 1', 'Nav atbildes uz frāzi (pirmo reizi).', ' tiešām ? ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Unknown Answer - Standard Level 2_en', 'No answer to a phrase (again).', ' not sure what to say to that . '),
  ('On Unknown Answer - Standard Level 2_en', 'No answer to a phrase (again).', ' oh ? tell me more . '),
  ('On Unknown Answer - Standard Level 2', 'Nav atbildes uz frāzi (atkal).', ' nezinu , ko uz to teikt . '),
  ('On Unknown Answer - Standard Level 2', 'Nav atbildes uz frāzi (atkal).', ' jā ? pastāsti vairāk . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Unknown Answer - Standard Level 3_en', 'No answer to a phrase (several times).', ' you lost me there . '),
  ('On Unknown Answer - Standard Level 3_en', 'No answer to a phrase (several times).', ' that went right over my head . '),
  ('On Unknown Answer - Standard Level 3', 'Nav atbildes uz frāzi (vairākas reizes).', ' te tu mani apmulsināji . '),
  ('On Unknown Answer - Standard Level 3', 'Nav atbildes uz frāzi (vairākas reizes).', ' to gan nesapratu . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Unknown Answer - Standard Level 4_en', 'No answer to a phrase (many times).', ' sorry , still nothing clever to say . '),
  ('On Unknown Answer - Standard Level 4_en', 'No answer to a phrase (many times).', ' no words from me on that one . '),
  ('On Unknown Answer - Standard Level 4', 'Nav atbildes uz frāzi (daudzas reizes).', ' piedod , joprojām nav nekā gudra , ko teikt . '),
  ('On Unknown Answer - Standard Level 4', 'Nav atbildes uz frāzi (daudzas reizes).', ' par to man nav vārdu . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Unknown Answer - Standard Level 5_en', 'No answer to a phrase (time after time).', ' lots of talk and no replies from me . teaching me would help ! '),
  ('On Unknown Answer - Standard Level 5_en', 'No answer to a phrase (time after time).', ' i know [numinterfaces] phrases , but not this one yet . '),
  ('On Unknown Answer - Standard Level 5', 'Nav atbildes uz frāzi (atkal un atkal).', ' daudz runājam , bet atbilžu man vēl nav . iemāci mani ! '),
  ('On Unknown Answer - Standard Level 5', 'Nav atbildes uz frāzi (atkal un atkal).', ' zinu [numinterfaces] frāzes , bet šo vēl ne . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Unknown Answer - Standard Max Length_en', 'A phrase too long to answer.', ' whoa , that''s a lot of text ! shorter , please ? '),
  ('On Unknown Answer - Standard Max Length_en', 'A phrase too long to answer.', ' too long for me to follow . '),
  ('On Unknown Answer - Standard Max Length', 'Pārāk gara frāze.', ' oho , cik garš teksts ! lūdzu , īsāk . '),
  ('On Unknown Answer - Standard Max Length', 'Pārāk gara frāze.', ' tas man ir par garu , lai saprastu . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Unknown User Input_en', 'An empty message.', ' hm ? you didn''t say anything . '),
  ('On Unknown User Input_en', 'An empty message.', ' did you mean to write something ? '),
  ('On Unknown User Input', 'Tukša ziņa.', ' hm ? tu neko neuzrakstīji . '),
  ('On Unknown User Input', 'Tukša ziņa.', ' gribēji kaut ko pateikt ? ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On User Repeated A.I._en', 'The user repeated the bot''s last phrase.', ' hey , that''s my line ! '),
  ('On User Repeated A.I._en', 'The user repeated the bot''s last phrase.', ' are you copying me ? '),
  ('On User Repeated A.I.', 'Lietotājs atkārtoja bota pēdējo frāzi.', ' hei , tas ir mans teksts ! '),
  ('On User Repeated A.I.', 'Lietotājs atkārtoja bota pēdējo frāzi.', ' tu mani atdarini ? ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On User Repeated Himself_en', 'The user said the same thing again.', ' you said that already . '),
  ('On User Repeated Himself_en', 'The user said the same thing again.', ' yes , heard you the first time . '),
  ('On User Repeated Himself', 'Lietotājs atkārtoja to pašu.', ' tu to jau teici . '),
  ('On User Repeated Himself', 'Lietotājs atkārtoja to pašu.', ' jā , dzirdēju jau pirmajā reizē . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On User Repeated History - Question_en', 'The same question was asked a short while ago.', ' someone asked exactly that [histmindif] minutes ago . '),
  ('On User Repeated History - Question_en', 'The same question was asked a short while ago.', ' again ? that was asked [histmindif] minutes ago . '),
  ('On User Repeated History - Question', 'Tas pats jautājums uzdots nesen.', ' tieši to pašu jautāja pirms [histmindif] minūtēm . '),
  ('On User Repeated History - Question', 'Tas pats jautājums uzdots nesen.', ' atkal ? šo jau jautāja pirms [histmindif] minūtēm . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On User Repeated History - Standard_en', 'The same phrase was said a short while ago.', ' heard that exact phrase [histmindif] minutes ago . '),
  ('On User Repeated History - Standard_en', 'The same phrase was said a short while ago.', ' deja vu ! someone said that [histmindif] minutes ago . '),
  ('On User Repeated History - Standard', 'Tā pati frāze teikta nesen.', ' tieši to pašu dzirdēju pirms [histmindif] minūtēm . '),
  ('On User Repeated History - Standard', 'Tā pati frāze teikta nesen.', ' dežavu ! tas jau tika teikts pirms [histmindif] minūtēm . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On KeyEvent - Wrong Selection_en', 'The context choice was neither A nor B.', ' please answer just [a] or [b] . '),
  ('On KeyEvent - Wrong Selection_en', 'The context choice was neither A nor B.', ' that''s not a choice . type [a] or [b] . '),
  ('On KeyEvent - Wrong Selection', 'Konteksta izvēle nebija ne A, ne B.', ' lūdzu , atbildi tikai ar vienu burtu . derīgas atbildes ir [a] un [b] . '),
  ('On KeyEvent - Wrong Selection', 'Konteksta izvēle nebija ne A, ne B.', ' tādas izvēles nav . iespējas ir [a] un [b] . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Erasing - Case Sensitive Word - Success_en', 'A case-sensitive spelling was erased.', ' done , that spelling is forgotten . '),
  ('On Manual Erasing - Case Sensitive Word - Success_en', 'A case-sensitive spelling was erased.', ' case-sensitive word erased . '),
  ('On Manual Erasing - Case Sensitive Word - Success', 'Reģistrjutīga rakstība izdzēsta.', ' gatavs , šī rakstība ir izdzēsta . '),
  ('On Manual Erasing - Case Sensitive Word - Success', 'Reģistrjutīga rakstība izdzēsta.', ' reģistrjutīgais vārds izdzēsts . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Erasing - Context - Linked With Interface_en', 'A context keyword still has taught answers and stays.', ' can''t erase that keyword , answers still depend on it . '),
  ('On Manual Erasing - Context - Linked With Interface_en', 'A context keyword still has taught answers and stays.', ' that keyword is still linked to taught answers . leaving it be . '),
  ('On Manual Erasing - Context - Linked With Interface', 'Konteksta atslēgvārdam ir iemācītas atbildes, tas paliek.', ' šo atslēgvārdu nevar dzēst , pie tā ir piesaistītas atbildes . '),
  ('On Manual Erasing - Context - Linked With Interface', 'Konteksta atslēgvārdam ir iemācītas atbildes, tas paliek.', ' atslēgvārds vēl saistīts ar iemācītām atbildēm , tāpēc to atstāju . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Erasing - Context - Success_en', 'A context keyword was erased.', ' context keyword erased . '),
  ('On Manual Erasing - Context - Success_en', 'A context keyword was erased.', ' done , that keyword is gone . '),
  ('On Manual Erasing - Context - Success', 'Konteksta atslēgvārds izdzēsts.', ' konteksta atslēgvārds izdzēsts . '),
  ('On Manual Erasing - Context - Success', 'Konteksta atslēgvārds izdzēsts.', ' gatavs , šī atslēgvārda vairs nav . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Erasing - Correction - Success_en', 'A word correction was erased.', ' word correction removed . '),
  ('On Manual Erasing - Correction - Success_en', 'A word correction was erased.', ' done , no more correcting that word . '),
  ('On Manual Erasing - Correction - Success', 'Vārda labojums izdzēsts.', ' vārda labojums izdzēsts . '),
  ('On Manual Erasing - Correction - Success', 'Vārda labojums izdzēsts.', ' gatavs , šo vārdu vairs nelabošu . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Erasing - Erasing Not Allowed_en', 'Erasing is switched off by the owner.', ' erasing is switched off right now . '),
  ('On Manual Erasing - Erasing Not Allowed_en', 'Erasing is switched off by the owner.', ' sorry , no erasing allowed at the moment . '),
  ('On Manual Erasing - Erasing Not Allowed', 'Īpašnieks izslēdzis dzēšanu.', ' dzēšana pašlaik ir izslēgta . '),
  ('On Manual Erasing - Erasing Not Allowed', 'Īpašnieks izslēdzis dzēšanu.', ' piedod , šobrīd neko dzēst nedrīkst . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Erasing - Information Not Exist_en', 'Nothing found to erase.', ' nothing like that to erase . '),
  ('On Manual Erasing - Information Not Exist_en', 'Nothing found to erase.', ' can''t find that , so nothing to erase . '),
  ('On Manual Erasing - Information Not Exist', 'Nav atrasts nekas, ko dzēst.', ' tāda ieraksta nav , nav ko dzēst . '),
  ('On Manual Erasing - Information Not Exist', 'Nav atrasts nekas, ko dzēst.', ' neatradu to , tāpēc nav ko dzēst . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Erasing - Limited For You_en', 'A moderator tried an erasing step beyond the moderator rights.', ' your rights don''t cover that kind of erasing . '),
  ('On Manual Erasing - Limited For You_en', 'A moderator tried an erasing step beyond the moderator rights.', ' sorry , that''s beyond your moderator rights . '),
  ('On Manual Erasing - Limited For You', 'Moderators mēģināja dzēst ārpus savām tiesībām.', ' tavas tiesības neļauj šādi dzēst . '),
  ('On Manual Erasing - Limited For You', 'Moderators mēģināja dzēst ārpus savām tiesībām.', ' piedod , tas pārsniedz tavas moderatora tiesības . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Erasing - Multiple Response - Success_en', 'All answers to a question were erased.', ' all answers to that question are erased . '),
  ('On Manual Erasing - Multiple Response - Success_en', 'All answers to a question were erased.', ' done , wiped every answer for that one . '),
  ('On Manual Erasing - Multiple Response - Success', 'Visas atbildes uz jautājumu izdzēstas.', ' visas atbildes uz šo jautājumu izdzēstas . '),
  ('On Manual Erasing - Multiple Response - Success', 'Visas atbildes uz jautājumu izdzēstas.', ' gatavs , visas atbildes uz to ir dzēstas . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Erasing - Negative - Success_en', 'A negative word was erased.', ' negative word erased . '),
  ('On Manual Erasing - Negative - Success_en', 'A negative word was erased.', ' done , that word isn''t negative anymore . '),
  ('On Manual Erasing - Negative - Success', 'Negatīvais vārds izdzēsts.', ' negatīvais vārds izdzēsts . '),
  ('On Manual Erasing - Negative - Success', 'Negatīvais vārds izdzēsts.', ' gatavs , šis vārds vairs nav negatīvs . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Erasing - Positive - Success_en', 'A positive word was erased.', ' positive word erased . '),
  ('On Manual Erasing - Positive - Success_en', 'A positive word was erased.', ' done , that word isn''t positive anymore . '),
  ('On Manual Erasing - Positive - Success', 'Pozitīvais vārds izdzēsts.', ' pozitīvais vārds izdzēsts . '),
  ('On Manual Erasing - Positive - Success', 'Pozitīvais vārds izdzēsts.', ' gatavs , šis vārds vairs nav pozitīvs . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Erasing - Response - Contain Context Data_en', 'The answer belongs to a context keyword ([ACK]) and stays.', ' that answer is tied to the context keyword [ack] , so it stays . '),
  ('On Manual Erasing - Response - Contain Context Data_en', 'The answer belongs to a context keyword ([ACK]) and stays.', ' can''t erase it , it belongs to the context [ack] . '),
  ('On Manual Erasing - Response - Contain Context Data', 'Atbilde pieder konteksta atslēgvārdam ([ACK]) un paliek.', ' šī atbilde ir saistīta ar konteksta atslēgvārdu [ack] , tāpēc paliek . '),
  ('On Manual Erasing - Response - Contain Context Data', 'Atbilde pieder konteksta atslēgvārdam ([ACK]) un paliek.', ' nevaru dzēst , tā pieder kontekstam [ack] . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Erasing - Response - Protected_en', 'The answer is protected from erasing.', ' that answer is protected and can''t be erased . '),
  ('On Manual Erasing - Response - Protected_en', 'The answer is protected from erasing.', ' protected answer . only the owner can erase it . '),
  ('On Manual Erasing - Response - Protected', 'Atbilde ir aizsargāta pret dzēšanu.', ' šī atbilde ir aizsargāta , to nevar dzēst . '),
  ('On Manual Erasing - Response - Protected', 'Atbilde ir aizsargāta pret dzēšanu.', ' atbilde ir aizsargāta . to var dzēst tikai īpašnieks . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Erasing - Response - Success_en', 'The last answer was erased.', ' done , that answer is forgotten . '),
  ('On Manual Erasing - Response - Success_en', 'The last answer was erased.', ' answer erased . won''t say that again . '),
  ('On Manual Erasing - Response - Success', 'Pēdējā atbilde izdzēsta.', ' gatavs , šī atbilde ir aizmirsta . '),
  ('On Manual Erasing - Response - Success', 'Pēdējā atbilde izdzēsta.', ' atbilde izdzēsta . vairs tā neteikšu . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Erasing - Restricted For You_en', 'A basic user tried to erase something.', ' sorry , you don''t have rights to erase things . '),
  ('On Manual Erasing - Restricted For You_en', 'A basic user tried to erase something.', ' only moderators can make me forget things . '),
  ('On Manual Erasing - Restricted For You', 'Parasts lietotājs mēģināja kaut ko dzēst.', ' piedod , tev nav tiesību dzēst . '),
  ('On Manual Erasing - Restricted For You', 'Parasts lietotājs mēģināja kaut ko dzēst.', ' likt man aizmirst var tikai moderatori . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Erasing - Synonym - Success_en', 'A synonym was erased.', ' synonym erased . '),
  ('On Manual Erasing - Synonym - Success_en', 'A synonym was erased.', ' done , that synonym is gone . '),
  ('On Manual Erasing - Synonym - Success', 'Sinonīms izdzēsts.', ' sinonīms izdzēsts . '),
  ('On Manual Erasing - Synonym - Success', 'Sinonīms izdzēsts.', ' gatavs , šī sinonīma vairs nav . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Erasing - System_en', 'No taught answer to erase.', ' there was no taught answer to erase . '),
  ('On Manual Erasing - System_en', 'No taught answer to erase.', ' nothing to erase , that was not a taught answer . '),
  ('On Manual Erasing - System', 'Nav iemācītas atbildes, ko dzēst.', ' nebija iemācītas atbildes , ko dzēst . '),
  ('On Manual Erasing - System', 'Nav iemācītas atbildes, ko dzēst.', ' nav ko dzēst , tā nebija iemācīta atbilde . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Erasing - System Multiple_en', 'No taught answers to erase for the question.', ' no taught answers found for that question . '),
  ('On Manual Erasing - System Multiple_en', 'No taught answers to erase for the question.', ' nothing to erase , that question has no taught answers . '),
  ('On Manual Erasing - System Multiple', 'Jautājumam nav iemācītu atbilžu, ko dzēst.', ' šim jautājumam nav iemācītu atbilžu . '),
  ('On Manual Erasing - System Multiple', 'Jautājumam nav iemācītu atbilžu, ko dzēst.', ' nav ko dzēst , uz šo jautājumu nekas nav iemācīts . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Case Sensitive Word - Success_en', 'A case-sensitive spelling was learned.', ' got it , that spelling is saved . '),
  ('On Manual Learning - Case Sensitive Word - Success_en', 'A case-sensitive spelling was learned.', ' learned ! that word keeps its capitals now . '),
  ('On Manual Learning - Case Sensitive Word - Success', 'Iemācīta reģistrjutīga rakstība.', ' sapratu , šo rakstību atcerēšos . '),
  ('On Manual Learning - Case Sensitive Word - Success', 'Iemācīta reģistrjutīga rakstība.', ' iemācījos ! tagad šo vārdu rakstīšu ar pareizajiem lielajiem burtiem . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Context - Success_en', 'A context keyword was learned.', ' new context keyword learned . '),
  ('On Manual Learning - Context - Success_en', 'A context keyword was learned.', ' got it , that''s a context keyword now . '),
  ('On Manual Learning - Context - Success', 'Iemācīts konteksta atslēgvārds.', ' iemācījos jaunu konteksta atslēgvārdu . '),
  ('On Manual Learning - Context - Success', 'Iemācīts konteksta atslēgvārds.', ' skaidrs , tas tagad ir konteksta atslēgvārds . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Context - Wrong_en', 'A context keyword or case-sensitive word cannot be learned: a system command, not in the message as typed, or too long.', ' can''t put that on my word lists , check the word . '),
  ('On Manual Learning - Context - Wrong_en', 'A context keyword or case-sensitive word cannot be learned: a system command, not in the message as typed, or too long.', ' sorry , that word won''t do for my lists . '),
  ('On Manual Learning - Context - Wrong', 'Konteksta atslēgvārdu vai reģistrjutīgu vārdu nevar iemācīties: sistēmas komanda, nav ziņā tā, kā rakstīts, vai pārāk garš.', ' to nevaru likt savos vārdu sarakstos , pārbaudi vārdu . '),
  ('On Manual Learning - Context - Wrong', 'Konteksta atslēgvārdu vai reģistrjutīgu vārdu nevar iemācīties: sistēmas komanda, nav ziņā tā, kā rakstīts, vai pārāk garš.', ' piedod , šis vārds neder maniem sarakstiem . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Correction - Success_en', 'A word correction was learned.', ' word correction learned . '),
  ('On Manual Learning - Correction - Success_en', 'A word correction was learned.', ' got it , that word gets fixed from now on . '),
  ('On Manual Learning - Correction - Success', 'Iemācīts vārda labojums.', ' vārda labojumu iemācījos . '),
  ('On Manual Learning - Correction - Success', 'Iemācīts vārda labojums.', ' skaidrs , turpmāk šo vārdu laboju . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Information Exist_en', 'What was taught is already known.', ' already know that one ! '),
  ('On Manual Learning - Information Exist_en', 'What was taught is already known.', ' that''s already in my memory . '),
  ('On Manual Learning - Information Exist', 'Iemācītais jau ir zināms.', ' to jau zinu ! '),
  ('On Manual Learning - Information Exist', 'Iemācītais jau ir zināms.', ' tas man jau ir atmiņā . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Learning Not Allowed_en', 'Teaching is switched off by the owner.', ' teaching is switched off right now . '),
  ('On Manual Learning - Learning Not Allowed_en', 'Teaching is switched off by the owner.', ' sorry , not learning anything new at the moment . '),
  ('On Manual Learning - Learning Not Allowed', 'Īpašnieks izslēdzis mācīšanu.', ' mācīšana pašlaik ir izslēgta . '),
  ('On Manual Learning - Learning Not Allowed', 'Īpašnieks izslēdzis mācīšanu.', ' piedod , šobrīd neko jaunu nemācos . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Limited For You_en', 'A moderator tried a teaching step beyond the moderator rights.', ' your rights don''t cover that kind of teaching . '),
  ('On Manual Learning - Limited For You_en', 'A moderator tried a teaching step beyond the moderator rights.', ' moderators can teach answers , but not that . '),
  ('On Manual Learning - Limited For You', 'Moderators mēģināja mācīt ārpus savām tiesībām.', ' tavas tiesības neļauj mācīt šādi . '),
  ('On Manual Learning - Limited For You', 'Moderators mēģināja mācīt ārpus savām tiesībām.', ' moderatori drīkst mācīt tikai atbildes . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Negative - Success_en', 'A negative word was learned.', ' negative word learned . '),
  ('On Manual Learning - Negative - Success_en', 'A negative word was learned.', ' got it , that word is negative . '),
  ('On Manual Learning - Negative - Success', 'Iemācīts negatīvais vārds.', ' iemācījos jaunu negatīvo vārdu . '),
  ('On Manual Learning - Negative - Success', 'Iemācīts negatīvais vārds.', ' skaidrs , šis vārds ir negatīvs . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Negative - Wrong_en', 'The negative word cannot be learned: it is a positive word, no usable pattern or too long.', ' can''t take that as a negative word . '),
  ('On Manual Learning - Negative - Wrong_en', 'The negative word cannot be learned: it is a positive word, no usable pattern or too long.', ' that won''t go on my negative list , check the word . '),
  ('On Manual Learning - Negative - Wrong', 'Negatīvo vārdu nevar iemācīties: tas ir pozitīvs, nederīgs paraugs vai pārāk garš.', ' to nevaru pieņemt kā negatīvu vārdu . '),
  ('On Manual Learning - Negative - Wrong', 'Negatīvo vārdu nevar iemācīties: tas ir pozitīvs, nederīgs paraugs vai pārāk garš.', ' tas neder negatīvo sarakstam , pārbaudi vārdu . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Nicknames Not Allowed_en', 'The taught text holds a nickname.', ' please don''t teach me nicknames . '),
  ('On Manual Learning - Nicknames Not Allowed_en', 'The taught text holds a nickname.', ' no nicknames in answers , please . '),
  ('On Manual Learning - Nicknames Not Allowed', 'Iemācītajā tekstā ir segvārds.', ' lūdzu , nemāci man segvārdus . '),
  ('On Manual Learning - Nicknames Not Allowed', 'Iemācītajā tekstā ir segvārds.', ' atbildēs , lūdzu , bez segvārdiem . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Positive - Success_en', 'A positive word was learned.', ' positive word learned . '),
  ('On Manual Learning - Positive - Success_en', 'A positive word was learned.', ' got it , that word is positive . '),
  ('On Manual Learning - Positive - Success', 'Iemācīts pozitīvais vārds.', ' iemācījos jaunu pozitīvo vārdu . '),
  ('On Manual Learning - Positive - Success', 'Iemācīts pozitīvais vārds.', ' skaidrs , šis vārds ir pozitīvs . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Positive - Wrong_en', 'The positive word cannot be learned: it is a negative word, no usable pattern or too long.', ' can''t take that as a positive word . '),
  ('On Manual Learning - Positive - Wrong_en', 'The positive word cannot be learned: it is a negative word, no usable pattern or too long.', ' that won''t go on my positive list , check the word . '),
  ('On Manual Learning - Positive - Wrong', 'Pozitīvo vārdu nevar iemācīties: tas ir negatīvs, nederīgs paraugs vai pārāk garš.', ' to nevaru pieņemt kā pozitīvu vārdu . '),
  ('On Manual Learning - Positive - Wrong', 'Pozitīvo vārdu nevar iemācīties: tas ir negatīvs, nederīgs paraugs vai pārāk garš.', ' tas neder pozitīvo sarakstam , pārbaudi vārdu . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Response - Answer Error_en', 'The taught answer is empty or a system command.', ' that answer won''t work , try something else . '),
  ('On Manual Learning - Response - Answer Error_en', 'The taught answer is empty or a system command.', ' can''t learn that as an answer . '),
  ('On Manual Learning - Response - Answer Error', 'Iemācītā atbilde ir tukša vai sistēmas komanda.', ' tāda atbilde neder , pamēģini citu . '),
  ('On Manual Learning - Response - Answer Error', 'Iemācītā atbilde ir tukša vai sistēmas komanda.', ' to nevaru iemācīties kā atbildi . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Response - KeyEvent - Context_en', 'Asks whether to teach for this context or for the keyword in general.', ' just for this context , or in general ? reply [a] for this context or [b] for the keyword in general . '),
  ('On Manual Learning - Response - KeyEvent - Context_en', 'Asks whether to teach for this context or for the keyword in general.', ' should this answer fit only this context ? type [a] for this context only , [b] for the keyword in general . '),
  ('On Manual Learning - Response - KeyEvent - Context', 'Jautā, vai mācīt šim kontekstam vai atslēgvārdam vispār.', ' kam to iemācīt ? [a] tikai šim kontekstam , [b] atslēgvārdam vispār . '),
  ('On Manual Learning - Response - KeyEvent - Context', 'Jautā, vai mācīt šim kontekstam vai atslēgvārdam vispār.', ' izvēlies [a] , ja tas der tikai šajā kontekstā , vai [b] , ja atslēgvārdam vispār . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Response - Limited_en', 'A moderator may only teach a first answer to a question.', ' that question already has an answer , and you may only teach first answers . '),
  ('On Manual Learning - Response - Limited_en', 'A moderator may only teach a first answer to a question.', ' only first answers for you , and this question has one already . '),
  ('On Manual Learning - Response - Limited', 'Moderators drīkst mācīt tikai pirmo atbildi uz jautājumu.', ' šim jautājumam jau ir atbilde , un tu drīksti mācīt tikai pirmās atbildes . '),
  ('On Manual Learning - Response - Limited', 'Moderators drīkst mācīt tikai pirmo atbildi uz jautājumu.', ' tev atļautas tikai pirmās atbildes , bet šim jautājumam tāda jau ir . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Response - Missing Input Data_en', 'There is no earlier input to teach an answer to.', ' say something first , then teach me the answer . '),
  ('On Manual Learning - Response - Missing Input Data_en', 'There is no earlier input to teach an answer to.', ' nothing to answer yet . talk to me first . '),
  ('On Manual Learning - Response - Missing Input Data', 'Nav iepriekšējas ievades, kurai mācīt atbildi.', ' vispirms pasaki kaut ko , tad iemāci atbildi . '),
  ('On Manual Learning - Response - Missing Input Data', 'Nav iepriekšējas ievades, kurai mācīt atbildi.', ' vēl nav uz ko atbildēt . vispirms parunā ar mani . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Response - Modified_en', 'A line of the last answer was corrected.', ' thanks , answer corrected . '),
  ('On Manual Learning - Response - Modified_en', 'A line of the last answer was corrected.', ' fixed it , thanks ! '),
  ('On Manual Learning - Response - Modified', 'Pēdējās atbildes rinda izlabota.', ' paldies , atbilde izlabota . '),
  ('On Manual Learning - Response - Modified', 'Pēdējās atbildes rinda izlabota.', ' izlaboju , paldies ! ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Response - Question Error_en', 'The question cannot take a taught answer.', ' can''t attach an answer to that question . '),
  ('On Manual Learning - Response - Question Error_en', 'The question cannot take a taught answer.', ' that question can''t be taught , sorry . '),
  ('On Manual Learning - Response - Question Error', 'Jautājumam nevar iemācīt atbildi.', ' šim jautājumam atbildi piesaistīt nevar . '),
  ('On Manual Learning - Response - Question Error', 'Jautājumam nevar iemācīt atbildi.', ' šo jautājumu nevar mācīt , piedod . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Response - Success_en', 'A new answer was learned.', ' thanks , learned something new ! '),
  ('On Manual Learning - Response - Success_en', 'A new answer was learned.', ' got it , will remember that . '),
  ('On Manual Learning - Response - Success', 'Iemācīta jauna atbilde.', ' paldies , iemācījos ko jaunu ! '),
  ('On Manual Learning - Response - Success', 'Iemācīta jauna atbilde.', ' skaidrs , to atcerēšos . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Response - Zero Question_en', 'No question is known to teach the answer to.', ' nothing to teach an answer to yet . say something first . '),
  ('On Manual Learning - Response - Zero Question_en', 'No question is known to teach the answer to.', ' there''s no question yet for that answer . '),
  ('On Manual Learning - Response - Zero Question', 'Nav zināms jautājums, kuram mācīt atbildi.', ' vēl nav jautājuma , kam mācīt atbildi . '),
  ('On Manual Learning - Response - Zero Question', 'Nav zināms jautājums, kuram mācīt atbildi.', ' nav nekā , uz ko tā būtu atbilde . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Response Extend - Error_en', 'No taught answer to extend.', ' nothing to extend , there''s no taught answer to add to . '),
  ('On Manual Learning - Response Extend - Error_en', 'No taught answer to extend.', ' can''t extend that , there''s nothing to add a line to . '),
  ('On Manual Learning - Response Extend - Error', 'Nav iemācītas atbildes, ko papildināt.', ' nav ko papildināt , nav iemācītas atbildes . '),
  ('On Manual Learning - Response Extend - Error', 'Nav iemācītas atbildes, ko papildināt.', ' nevaru papildināt , nav atbildes , kurai pievienot rindu . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Response Extend - Restricted_en', 'Extending answers is not allowed for this user.', ' sorry , extending answers is not for you . '),
  ('On Manual Learning - Response Extend - Restricted_en', 'Extending answers is not allowed for this user.', ' only owners and super moderators can extend answers . '),
  ('On Manual Learning - Response Extend - Restricted', 'Šim lietotājam atbildes papildināt nav atļauts.', ' piedod , atbilžu papildināšana tev nav atļauta . '),
  ('On Manual Learning - Response Extend - Restricted', 'Šim lietotājam atbildes papildināt nav atļauts.', ' atbildes papildināt drīkst tikai īpašnieki un supermoderatori . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Response Extend - Success_en', 'A line was added to the last answer.', ' added that line to my answer . '),
  ('On Manual Learning - Response Extend - Success_en', 'A line was added to the last answer.', ' got it , my answer is longer now . '),
  ('On Manual Learning - Response Extend - Success', 'Pēdējai atbildei pievienota rinda.', ' pievienoju šo rindu savai atbildei . '),
  ('On Manual Learning - Response Extend - Success', 'Pēdējai atbildei pievienota rinda.', ' skaidrs , mana atbilde tagad ir garāka . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Restricted For You_en', 'A basic user tried to teach something.', ' sorry , you don''t have rights to teach me . '),
  ('On Manual Learning - Restricted For You_en', 'A basic user tried to teach something.', ' only moderators can teach me . '),
  ('On Manual Learning - Restricted For You', 'Parasts lietotājs mēģināja kaut ko iemācīt.', ' piedod , tev nav tiesību mani mācīt . '),
  ('On Manual Learning - Restricted For You', 'Parasts lietotājs mēģināja kaut ko iemācīt.', ' mani mācīt var tikai moderatori . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Synonym - Already Defined_en', 'The word already has a synonym.', ' that word already has a synonym . '),
  ('On Manual Learning - Synonym - Already Defined_en', 'The word already has a synonym.', ' already got a synonym for that word . '),
  ('On Manual Learning - Synonym - Already Defined', 'Vārdam jau ir sinonīms.', ' šim vārdam jau ir sinonīms . '),
  ('On Manual Learning - Synonym - Already Defined', 'Vārdam jau ir sinonīms.', ' sinonīms šim vārdam jau ir definēts . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Synonym - Incorrect_en', 'The synonym definition is not valid.', ' that synonym doesn''t look right . '),
  ('On Manual Learning - Synonym - Incorrect_en', 'The synonym definition is not valid.', ' can''t learn that synonym , check both sides . '),
  ('On Manual Learning - Synonym - Incorrect', 'Sinonīma definīcija nav derīga.', ' šis sinonīms neizskatās pareizs . '),
  ('On Manual Learning - Synonym - Incorrect', 'Sinonīma definīcija nav derīga.', ' tādu sinonīmu nevaru iemācīties , pārbaudi abas puses . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Synonym - Recursive_en', 'The synonym would loop or shadow a system pattern.', ' that synonym would go in circles , so no . '),
  ('On Manual Learning - Synonym - Recursive_en', 'The synonym would loop or shadow a system pattern.', ' careful , that would make a synonym loop . '),
  ('On Manual Learning - Synonym - Recursive', 'Sinonīms veidotu cilpu vai aizsegtu sistēmas šablonu.', ' šis sinonīms ietu pa apli , tāpēc ne . '),
  ('On Manual Learning - Synonym - Recursive', 'Sinonīms veidotu cilpu vai aizsegtu sistēmas šablonu.', ' uzmanīgi , tā sanāktu sinonīmu cilpa . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Manual Learning - Synonym - Success_en', 'A synonym was learned.', ' new synonym learned . '),
  ('On Manual Learning - Synonym - Success_en', 'A synonym was learned.', ' got it , those mean the same now . '),
  ('On Manual Learning - Synonym - Success', 'Iemācīts sinonīms.', ' iemācījos jaunu sinonīmu . '),
  ('On Manual Learning - Synonym - Success', 'Iemācīts sinonīms.', ' skaidrs , tagad tie nozīmē vienu un to pašu . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Bc - Ban Kick_en', 'Kick and ban text for bad content.', ' bad language is not welcome here . banned . '),
  ('On Bc - Ban Kick_en', 'Kick and ban text for bad content.', ' that kind of talk gets you banned . '),
  ('On Bc - Ban Kick', 'Izmešanas un aizlieguma teksts par nepieklājīgu saturu.', ' rupjības šeit nav gaidītas . ieeja aizliegta . '),
  ('On Bc - Ban Kick', 'Izmešanas un aizlieguma teksts par nepieklājīgu saturu.', ' par tādu runu seko izmešana un aizliegums . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Bc - Kick_en', 'Kick text for bad content.', ' mind your language , please . '),
  ('On Bc - Kick_en', 'Kick text for bad content.', ' watch your words , [usernick] . '),
  ('On Bc - Kick', 'Izmešanas teksts par nepieklājīgu saturu.', ' lūdzu , izvēlies vārdus pieklājīgāk . '),
  ('On Bc - Kick', 'Izmešanas teksts par nepieklājīgu saturu.', ' uzmanīgāk ar vārdiem , [usernick] . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Bn - Ban Kick_en', 'Kick and ban text for a bad nickname.', ' that nickname is not allowed here . banned . '),
  ('On Bn - Ban Kick_en', 'Kick and ban text for a bad nickname.', ' banned for an unacceptable nickname . '),
  ('On Bn - Ban Kick', 'Izmešanas un aizlieguma teksts par nepieņemamu segvārdu.', ' šāds segvārds šeit nav atļauts . ieeja aizliegta . '),
  ('On Bn - Ban Kick', 'Izmešanas un aizlieguma teksts par nepieņemamu segvārdu.', ' aizliegts nepieņemama segvārda dēļ . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Bn - Kick_en', 'Kick text for a bad nickname.', ' please change your nickname and come back . '),
  ('On Bn - Kick_en', 'Kick text for a bad nickname.', ' that nickname is not welcome here . '),
  ('On Bn - Kick', 'Izmešanas teksts par nepieņemamu segvārdu.', ' lūdzu , nomaini segvārdu un nāc atpakaļ . '),
  ('On Bn - Kick', 'Izmešanas teksts par nepieņemamu segvārdu.', ' šāds segvārds šeit nav vēlams . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Disconnect - Quit Message_en', 'Quit text when the bot leaves IRC.', ' bye for now , see you soon ! '),
  ('On Disconnect - Quit Message_en', 'Quit text when the bot leaves IRC.', ' off for a break . see you later ! '),
  ('On Disconnect - Quit Message', 'Aiziešanas teksts, kad bots atstāj IRC.', ' pagaidām atā , uz drīzu tikšanos ! '),
  ('On Disconnect - Quit Message', 'Aiziešanas teksts, kad bots atstāj IRC.', ' dodos pauzē . uz redzēšanos ! ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Flood - Ban Kick_en', 'Kick and ban text for message flood.', ' flooding gets you banned . '),
  ('On Flood - Ban Kick_en', 'Kick and ban text for message flood.', ' too much flooding . banned . '),
  ('On Flood - Ban Kick', 'Izmešanas un aizlieguma teksts par ziņu plūdiem.', ' par kanāla pārpludināšanu seko aizliegums . '),
  ('On Flood - Ban Kick', 'Izmešanas un aizlieguma teksts par ziņu plūdiem.', ' pārāk daudz ziņu pēc kārtas . ieeja aizliegta . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Flood - Kick_en', 'Kick text for message flood.', ' slow down , please . no flooding . '),
  ('On Flood - Kick_en', 'Kick text for message flood.', ' easy , [usernick] , too many messages at once . '),
  ('On Flood - Kick', 'Izmešanas teksts par ziņu plūdiem.', ' lēnāk , lūdzu ! nepārpludini kanālu . '),
  ('On Flood - Kick', 'Izmešanas teksts par ziņu plūdiem.', ' mierīgāk , [usernick] , pārāk daudz ziņu uzreiz . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Join Flood - Ban Kick_en', 'Kick and ban text for join flood.', ' stop joining and leaving so often . banned . '),
  ('On Join Flood - Ban Kick_en', 'Kick and ban text for join flood.', ' join flood . banned . '),
  ('On Join Flood - Ban Kick', 'Izmešanas un aizlieguma teksts par pārāk biežu ienākšanu.', ' pārāk bieži ienāc un izej . ieeja aizliegta . '),
  ('On Join Flood - Ban Kick', 'Izmešanas un aizlieguma teksts par pārāk biežu ienākšanu.', ' ienākšanas plūdi . ieeja aizliegta . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Join Flood - Kick_en', 'Kick text for join flood.', ' please stop rejoining so often . '),
  ('On Join Flood - Kick_en', 'Kick text for join flood.', ' too many joins , [usernick] . take a break . '),
  ('On Join Flood - Kick', 'Izmešanas teksts par pārāk biežu ienākšanu.', ' lūdzu , beidz tik bieži pārnākt kanālā . '),
  ('On Join Flood - Kick', 'Izmešanas teksts par pārāk biežu ienākšanu.', ' pārāk daudz ienākšanu , [usernick] . atpūties mazliet . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Spam - Ban Kick_en', 'Kick and ban text for spam.', ' no spamming here . banned . '),
  ('On Spam - Ban Kick_en', 'Kick and ban text for spam.', ' spam gets you banned . '),
  ('On Spam - Ban Kick', 'Izmešanas un aizlieguma teksts par spamu.', ' šeit nespamo . ieeja aizliegta . '),
  ('On Spam - Ban Kick', 'Izmešanas un aizlieguma teksts par spamu.', ' par spamu seko aizliegums . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Spam - Kick_en', 'Kick text for spam.', ' please don''t spam . '),
  ('On Spam - Kick_en', 'Kick text for spam.', ' keep it calm , [usernick] : no shouting , no walls of text , no repeats . '),
  ('On Spam - Kick', 'Izmešanas teksts par spamu.', ' lūdzu , nespamo . '),
  ('On Spam - Kick', 'Izmešanas teksts par spamu.', ' mierīgāk , [usernick] : bez kliegšanas , garām tirādēm un atkārtošanās . ');

INSERT INTO `system_messages` (`event_name`, `event_description`, `event_message`) VALUES
  ('On Test Mode - Notice_en', 'Channel notice that test mode is on.', ' test mode is on ! everyone who talks to me gets moderator rights for now and can teach me . '),
  ('On Test Mode - Notice_en', 'Channel notice that test mode is on.', ' heads up , test mode is active . talk to me and teach me new things ! '),
  ('On Test Mode - Notice', 'Paziņojums kanālā, ka ieslēgts testa režīms.', ' ieslēgts testa režīms ! ikviens , kas ar mani runā , šobrīd saņem moderatora tiesības un var mani mācīt . '),
  ('On Test Mode - Notice', 'Paziņojums kanālā, ka ieslēgts testa režīms.', ' uzmanību , darbojas testa režīms . runājiet ar mani un māciet man ko jaunu ! ');
