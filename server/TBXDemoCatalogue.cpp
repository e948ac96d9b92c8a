#include "TBXDemoCatalogue.h"

#include <QHash>
#include <QStringList>

namespace {

// title|author|first year|language|genre|summary
const char kTitles[] = R"TBX(Max Havelaar|Multatuli|1860|nl|roman|Een Amsterdamse makelaar in koffie vindt het pakket van een oud-klasgenoot, en daarin het verhaal van een bestuurder op Java die het opneemt voor de uitgebuite bevolking.
Woutertje Pieterse|Multatuli|1890|nl|jeugd|Een dromerige jongen in het benauwde Amsterdam van de negentiende eeuw zoekt zijn weg tussen strenge volwassenen en zijn eigen grote fantasie.
Camera Obscura|Beets, Nicolaas|1839|nl|humor|Schetsen van het Hollandse burgerleven, met een scherp oog voor kleine ijdelheden en een warm hart voor zonderlinge figuren.
De kleine Johannes|Eeden, Frederik van|1887|nl|sprookje|Een jongen volgt het elfje Windekind de natuur in en leert dat de wereld wonderlijker en strenger is dan hij dacht.
Van de koele meren des doods|Eeden, Frederik van|1900|nl|roman|Hedwig groeit op in een deftig gezin en raakt in een lange worsteling met haar verlangens, haar verslaving en haar geloof.
Eline Vere|Couperus, Louis|1889|nl|roman|Een gevoelige jonge vrouw in het Haagse societyleven verliest langzaam haar houvast; een roman over verveling, liefde en noodlot.
Van oude menschen, de dingen, die voorbijgaan|Couperus, Louis|1906|nl|roman|Een oude vrouw en haar vroegere minnaar delen een geheim uit Indië dat drie generaties van een Haagse familie blijft achtervolgen.
De stille kracht|Couperus, Louis|1900|nl|roman|Een Nederlandse resident op Java gelooft in orde en plicht, maar onverklaarbare gebeurtenissen ondermijnen zijn gezag en zijn gezin.
Noodlot|Couperus, Louis|1890|nl|roman|Een vriendschap tussen twee jonge mannen in Londen wordt verwoest door jaloezie, in een korte en donkere roman.
Majesteit|Couperus, Louis|1893|nl|roman|Een kroonprins van een verzonnen keizerrijk twijfelt aan zijn roeping en voelt het gewicht van een troon die hij niet wil.
Psyche|Couperus, Louis|1898|nl|sprookje|Een prinses met vleugels verlaat het veilige kasteel van haar vader en zoekt in een droomwereld naar geluk.
Een nagelaten bekentenis|Emants, Marcellus|1894|nl|roman|Een man vertelt in een openhartige bekentenis hoe zijn onzekerheid en haat hem tot een misdaad dreven.
Op hoop van zegen|Heijermans, Herman|1900|nl|toneel|Een vissersweduwe ziet haar zoons vertrekken op een rot schip; een toneelstuk over armoede en de macht van reders.
Mei|Gorter, Herman|1889|nl|poezie|Een lang gedicht over de maand mei die als een meisje door Holland trekt, vol licht, zee en verlangen.
Sara Burgerhart|Wolff, Betje; Deken, Aagje|1782|nl|roman|In brieven volgen we een levenslustige Amsterdamse wees die haar eigen weg zoekt tussen vrome tantes en sluwe verleiders.
Ferdinand Huyck|Lennep, Jacob van|1840|nl|historisch|Een jonge koopmanszoon in het achttiende-eeuwse Amsterdam raakt verstrikt in intriges, schulden en een geheimzinnige liefde.
De roos van Dekama|Lennep, Jacob van|1836|nl|historisch|Een ridderroman over Friesland en Holland in de veertiende eeuw, met een belegering, een ontvoering en een trouwe liefde.
De leeuw van Vlaanderen|Conscience, Hendrik|1838|nl|historisch|Het verhaal van de Guldensporenslag van 1302, waarin Vlaamse ambachtslieden het opnemen tegen het Franse ridderleger.
De loteling|Conscience, Hendrik|1850|nl|roman|Een boerenzoon wordt door het lot tot soldaat gemaakt en zijn meisje volgt hem trouw naar de stad.
Het huis Lauernesse|Bosboom-Toussaint, Anna Louisa Geertruida|1840|nl|historisch|In de tijd van de Reformatie moeten de bewoners van een adellijk huis kiezen tussen oud geloof en nieuwe overtuiging.
Gijsbreght van Aemstel|Vondel, Joost van den|1637|nl|toneel|De heer van Amstel verdedigt zijn stad in een kerstnacht tegen een list van zijn vijanden; een klassiek treurspel.
Lucifer|Vondel, Joost van den|1654|nl|toneel|Een treurspel over de engel die zich tegen God keert en met zijn volgelingen uit de hemel valt.
Kerkhofblommen|Gezelle, Guido|1858|nl|poezie|Een bundel stille gedichten over afscheid, natuur en geloof, geschreven in een zangerig Vlaams.
Pallieter|Timmermans, Felix|1916|nl|roman|Een levensgenieter aan de Nete viert elk seizoen met eten, zon en muziek en steekt zijn dorp aan met zijn vreugde.
De waterman|Schendel, Arthur van|1933|nl|roman|Een schipper op de Hollandse rivieren voelt zich thuis op het water en vreemd op het land waar zijn familie woont.
Het fregatschip Johanna Maria|Schendel, Arthur van|1930|nl|avontuur|Een zeilmaker wijdt zijn leven aan één schip en volgt het over de wereldzeeën tot hij het zijn eigendom kan noemen.
Merijntje Gijzen's jeugd|Jong, A.M. de|1925|nl|jeugd|Een Brabantse boerenjongen beleeft de vriendschappen, angsten en avonturen van zijn kinderjaren in een klein dorp.
Pijpelijntjes|Haan, Jacob Israël de|1904|nl|roman|Twee jonge mannen delen een kamer in de Amsterdamse Pijp en hun verhouding wordt een stille strijd.
Dik Trom en zijn dorpsgenooten|Kieviet, Cornelis Johannes|1904|nl|jeugd|De dikste en ondeugendste jongen van het dorp haalt streken uit, maar blijkt een goed hart te hebben.
Een liefde|Deyssel, Lodewijk van|1887|nl|roman|Een jonge vrouw trouwt vol verwachting en ontdekt dat het huwelijk anders is dan zij droomde.
Het huisje aan de sloot|Bruggen, Carry van|1921|nl|jeugd|Herinneringen aan een kinderjaren in een Joods gezin in een Hollands dorp, gezien door de ogen van een nieuwsgierig meisje.
Orpheus in de dessa|Wit, Augusta de|1903|nl|verhalen|Een Javaanse jongen die fluit speelt brengt een dorp in vervoering, in een verhaal over muziek en verlies.
Geertje|Meester, Johan de|1906|nl|roman|Een meisje uit de provincie komt in Amsterdam terecht en probeert overeind te blijven in een harde stad.
Jaapje|Looy, Jacobus van|1917|nl|jeugd|Herinneringen van een weesjongen in het Haarlem van de negentiende eeuw, verteld met oog voor kleur en licht.
Toen ik nog jong was|Maurik, Justus van|1901|nl|jeugd|Vrolijke jeugdherinneringen uit het oude Amsterdam, van kwajongensstreken tot de eerste schooldagen.
Snikken en grimlachjes|Haverschmidt, François|1867|nl|poezie|Spottende en weemoedige gedichten van een student die verliefd, somber en geestig tegelijk is.
Het recht van de sterkste|Buysse, Cyriel|1893|nl|roman|Een ruwe stroper dwingt een arm meisje tot een huwelijk in een hard Vlaams boerendorp.
School-idyllen|Naeff, Top|1900|nl|jeugd|Het laatste jaar van een meisje op de hbs, met vriendschappen, proefwerken en een eerste verliefdheid.
Historie van Mejuffrouw Susanna Bronkhorst|Loosjes, Adriaan|1806|nl|roman|Een jonge vrouw uit een deftige familie verliest haar fortuin en vindt haar kracht in eerlijkheid en werk.
Lidewyde|Huet, Conrad Busken|1868|nl|roman|Een jonge man op reis raakt in de ban van een geheimzinnige vrouw; een roman die bij verschijnen veel opschudding gaf.
Fabriekskinderen|Cremer, Jacobus Jan|1863|nl|verhalen|Een bede om medelijden met de kinderen die lange dagen in de fabrieken moesten werken.
Kamertjeszonde|Heijermans, Herman|1898|nl|roman|Een jonge journalist in Amsterdam leeft tussen bohémiens, krantenwerk en een liefde die niet mag.
De Jordaan|Querido, Israël|1912|nl|roman|Een breed verhaal over het volksleven in een Amsterdamse arbeiderswijk, vol armoede, humor en kermis.
Uit het leven van Dik Trom|Kieviet, Cornelis Johannes|1891|nl|jeugd|De eerste avonturen van Dik Trom, die met zijn koe en zijn vrienden het dorp op zijn kop zet.
Hofwijck|Huygens, Constantijn|1653|nl|poezie|Een dichter beschrijft zijn buitenplaats bij Den Haag en denkt al wandelend na over rust, werk en geluk.
Warenar|Hooft, Pieter Corneliszoon|1617|nl|toneel|Een vrekkige Amsterdammer vindt een pot met goud en wordt zo wantrouwig dat hij zijn eigen dochter vergeet.
Spaanschen Brabander|Bredero, Gerbrand Adriaensz.|1618|nl|toneel|Een opschepper die zich voor een rijke Spaanse edelman uitgeeft, trekt door Amsterdam met een arme knecht.
Leekedichtjes|Genestet, P.A. de|1860|nl|poezie|Lichte en ernstige verzen over het leven in de stad, over geloof en over de vreugden van het alledaagse.
Het gezin van Paemel|Buysse, Cyriel|1903|nl|toneel|Een Vlaams boerengezin lijdt onder de baron en de pachter; een toneelstuk over onrecht en opstand.
Boerenpsalm|Timmermans, Felix|1935|nl|roman|Een oude boer kijkt terug op zijn leven van werken, verlies en geloof in een lied van aarde en seizoenen.
Pride and Prejudice|Austen, Jane|1813|en|roman|Elizabeth Bennet and the proud Mr Darcy misjudge each other at every turn in a witty novel about marriage and money.
Sense and Sensibility|Austen, Jane|1811|en|roman|Two sisters, one sensible and one passionate, face heartbreak and poverty after their father dies.
Emma|Austen, Jane|1815|en|roman|A clever young woman plays matchmaker in her village and learns how little she understands her own heart.
Persuasion|Austen, Jane|1817|en|roman|Years after breaking off her engagement, Anne Elliot meets the naval officer she once refused.
Northanger Abbey|Austen, Jane|1817|en|humor|A young reader of gothic novels visits an old abbey and imagines mysteries where there are none.
Jane Eyre|Brontë, Charlotte|1847|en|roman|An orphaned governess finds love at Thornfield Hall, but the house hides a terrible secret.
Wuthering Heights|Brontë, Emily|1847|en|roman|On the Yorkshire moors, the foundling Heathcliff and Catherine Earnshaw share a love that destroys two families.
Agnes Grey|Brontë, Anne|1847|en|roman|A clergyman's daughter becomes a governess and meets spoilt children and cold employers.
Oliver Twist|Dickens, Charles|1838|en|roman|An orphan escapes the workhouse and falls in with a gang of young thieves in London.
Great Expectations|Dickens, Charles|1861|en|roman|A poor boy named Pip receives a fortune from an unknown benefactor and learns what a gentleman really is.
A Christmas Carol|Dickens, Charles|1843|en|verhalen|Three spirits visit the miser Scrooge on Christmas Eve and show him his past, present and future.
David Copperfield|Dickens, Charles|1850|en|roman|A young man tells his own life, from a hard childhood to success as a writer, with many unforgettable characters.
A Tale of Two Cities|Dickens, Charles|1859|en|historisch|London and Paris during the French Revolution, and a man who gives everything for the woman he loves.
No Thoroughfare|Dickens, Charles; Collins, Wilkie|1867|en|detective|A mix-up of two foundlings leads to fraud, a dangerous journey through the Alps and a rescue in the snow.
The Woman in White|Collins, Wilkie|1859|en|detective|A drawing teacher meets a mysterious woman dressed in white and uncovers a plot to steal a fortune.
The Moonstone|Collins, Wilkie|1868|en|detective|A sacred Indian diamond disappears from a country house and several witnesses tell what they saw.
Frankenstein|Shelley, Mary|1818|en|griezel|A young scientist brings a creature to life and then abandons it, with terrible consequences for both.
Dracula|Stoker, Bram|1897|en|griezel|A young lawyer visits a count in Transylvania and a group of friends must stop the vampire in England.
Treasure Island|Stevenson, Robert Louis|1883|en|avontuur|Jim Hawkins finds a treasure map and sails with the charming and dangerous pirate Long John Silver.
Strange Case of Dr Jekyll and Mr Hyde|Stevenson, Robert Louis|1886|en|griezel|A respected doctor tries a potion that separates the good and evil in him.
Kidnapped|Stevenson, Robert Louis|1886|en|avontuur|A young Scot is sold onto a ship by his uncle and escapes across the Highlands with a rebel.
The Wrong Box|Stevenson, Robert Louis; Osbourne, Lloyd|1889|en|humor|Two brothers and a lost body in a barrel: a farce about an inheritance that everyone wants.
The Adventures of Sherlock Holmes|Doyle, Arthur Conan|1892|en|detective|Twelve cases of the great detective, from a stolen photograph to a speckled band.
The Hound of the Baskervilles|Doyle, Arthur Conan|1902|en|detective|A giant hound is said to haunt an old family on Dartmoor, and Holmes sends Watson to investigate.
A Study in Scarlet|Doyle, Arthur Conan|1887|en|detective|Holmes and Watson meet for the first time and solve a murder with roots in the American West.
The Lost World|Doyle, Arthur Conan|1912|en|avontuur|An expedition finds a plateau in South America where dinosaurs still live.
Alice's Adventures in Wonderland|Carroll, Lewis|1865|en|sprookje|Alice falls down a rabbit hole into a world of talking animals, mad tea parties and an angry queen.
Through the Looking-Glass|Carroll, Lewis|1871|en|sprookje|Alice climbs through a mirror and joins a great game of chess as a pawn who wants to become queen.
Peter Pan|Barrie, J.M.|1911|en|jeugd|The boy who never grows up takes Wendy and her brothers to Neverland, where pirates and fairies live.
The Jungle Book|Kipling, Rudyard|1894|en|jeugd|Mowgli, a boy raised by wolves, learns the law of the jungle from a bear and a panther.
Kim|Kipling, Rudyard|1901|en|avontuur|An orphan in India travels with a Tibetan monk and becomes a young spy in a great game of empires.
Just So Stories|Kipling, Rudyard|1902|en|jeugd|Playful tales explain how the leopard got its spots and how the elephant got its trunk.
The Naulahka|Kipling, Rudyard; Balestier, Wolcott|1892|en|avontuur|An American engineer travels to India to win a famous necklace and the woman he loves.
The Picture of Dorian Gray|Wilde, Oscar|1890|en|roman|A handsome young man stays young while his portrait ages and shows every sin he commits.
The Importance of Being Earnest|Wilde, Oscar|1895|en|toneel|Two young men invent false names to escape their duties, and both end up as Ernest.
The Happy Prince and Other Tales|Wilde, Oscar|1888|en|sprookje|A golden statue and a swallow give away everything to help the poor of the city.
The Canterville Ghost|Wilde, Oscar|1887|en|humor|An American family buys an English castle and refuses to be frightened by its ghost.
The Time Machine|Wells, H.G.|1895|en|sciencefiction|A Victorian inventor travels to the distant future and finds humanity split into two races.
The War of the Worlds|Wells, H.G.|1898|en|sciencefiction|Martians land in England and nothing seems able to stop their fighting machines.
The Invisible Man|Wells, H.G.|1897|en|sciencefiction|A scientist who has made himself invisible cannot find his way back and grows dangerous.
The Island of Doctor Moreau|Wells, H.G.|1896|en|sciencefiction|A shipwrecked man lands on an island where a doctor turns animals into something like people.
Heart of Darkness|Conrad, Joseph|1899|en|roman|A sailor travels up a river in Africa to find a trader who has become a legend.
Lord Jim|Conrad, Joseph|1900|en|roman|A young officer who once abandoned his ship seeks to redeem himself in a remote trading post.
The Secret Agent|Conrad, Joseph|1907|en|detective|A shopkeeper in London leads a double life as a spy and a bomb plot ends in tragedy.
Tess of the d'Urbervilles|Hardy, Thomas|1891|en|roman|A country girl learns that her family was once noble, and that discovery changes her life.
Far from the Madding Crowd|Hardy, Thomas|1874|en|roman|Independent Bathsheba Everdene runs her own farm and must choose between three very different men.
Middlemarch|Eliot, George|1871|en|roman|The lives of the people of an English town, their ambitions, marriages and disappointments.
Silas Marner|Eliot, George|1861|en|roman|A lonely weaver loses his gold and finds a little girl on his doorstep who changes his life.
The Mill on the Floss|Eliot, George|1860|en|roman|Maggie Tulliver and her brother Tom grow up at a mill by a river, loving and quarrelling.
Robinson Crusoe|Defoe, Daniel|1719|en|avontuur|A sailor is shipwrecked on a lonely island and survives for years with only his wits and later a friend.
Gulliver's Travels|Swift, Jonathan|1726|en|avontuur|A ship's doctor visits a land of tiny people, a land of giants and other strange countries.
Ivanhoe|Scott, Walter|1819|en|historisch|A Saxon knight returns from the crusades to an England torn between Saxons and Normans.
The Secret Garden|Burnett, Frances Hodgson|1911|en|jeugd|A spoilt orphan discovers a locked garden and brings it, and a sick cousin, back to life.
A Little Princess|Burnett, Frances Hodgson|1905|en|jeugd|A rich girl at a boarding school loses everything but keeps her kindness and imagination.
Little Lord Fauntleroy|Burnett, Frances Hodgson|1886|en|jeugd|A kind American boy learns that he is heir to an English earl and softens his grumpy grandfather.
Anne of Green Gables|Montgomery, L.M.|1908|en|jeugd|A talkative orphan girl is sent by mistake to an elderly brother and sister on Prince Edward Island.
Anne of Avonlea|Montgomery, L.M.|1909|en|jeugd|Anne becomes the teacher of the village school and learns that children are full of surprises.
The Wonderful Wizard of Oz|Baum, L. Frank|1900|en|sprookje|A tornado carries Dorothy to the land of Oz, where she travels the yellow brick road to find a wizard.
The Wind in the Willows|Grahame, Kenneth|1908|en|jeugd|Mole, Rat, Badger and the boastful Toad have adventures along the river and in the Wild Wood.
The Railway Children|Nesbit, E.|1906|en|jeugd|Three children move to the countryside and find friendship and mystery near the railway line.
Five Children and It|Nesbit, E.|1902|en|sprookje|Five children find a grumpy sand fairy who grants one wish a day, with awkward results.
Black Beauty|Sewell, Anna|1877|en|jeugd|A horse tells his own life story, from a happy youth to hard years pulling cabs in London.
The Adventures of Tom Sawyer|Twain, Mark|1876|en|avontuur|A clever boy on the Mississippi paints a fence, witnesses a crime and gets lost in a cave.
Adventures of Huckleberry Finn|Twain, Mark|1884|en|avontuur|Huck and the runaway slave Jim float down the Mississippi on a raft towards freedom.
The Prince and the Pauper|Twain, Mark|1881|en|historisch|A prince and a poor boy who look alike swap places in Tudor England.
A Connecticut Yankee in King Arthur's Court|Twain, Mark|1889|en|humor|An American engineer wakes up at the court of King Arthur and modernises the kingdom.
The Call of the Wild|London, Jack|1903|en|avontuur|A pet dog is stolen and sold as a sled dog in the Klondike, where he hears the call of the wild.
White Fang|London, Jack|1906|en|avontuur|A wild wolf-dog learns to trust people in the frozen north of Canada.
Moby-Dick|Melville, Herman|1851|en|avontuur|Captain Ahab hunts the white whale that took his leg, and his crew follow him to the end.
The Scarlet Letter|Hawthorne, Nathaniel|1850|en|historisch|In Puritan Boston a woman must wear a red letter A and keeps the secret of her child's father.
Little Women|Alcott, Louisa May|1868|en|jeugd|The four March sisters grow up during the American Civil War, each with her own dream.
Tales of Mystery and Imagination|Poe, Edgar Allan|1845|en|griezel|Stories of a beating heart under the floor, a raven and a house that falls into a lake.
The Last of the Mohicans|Cooper, James Fenimore|1826|en|avontuur|Two sisters travel through the forests of the French and Indian War with a scout and two Mohicans.
Uncle Tom's Cabin|Stowe, Harriet Beecher|1852|en|roman|The story of enslaved people in the American South that moved a nation to fight slavery.
The Thirty-Nine Steps|Buchan, John|1915|en|detective|Richard Hannay finds a dead spy in his flat and flees across Scotland with a secret notebook.
King Solomon's Mines|Haggard, H. Rider|1885|en|avontuur|Allan Quatermain leads an expedition into unknown Africa in search of a legendary treasure.
She|Haggard, H. Rider|1887|en|avontuur|Two travellers find a lost kingdom ruled by a queen who has lived for two thousand years.
The Man Who Was Thursday|Chesterton, G.K.|1908|en|detective|A poet who works as a detective joins a council of anarchists, each named after a day of the week.
The Innocence of Father Brown|Chesterton, G.K.|1911|en|detective|A small, modest priest solves crimes by understanding the hearts of criminals.
Dubliners|Joyce, James|1914|en|verhalen|Fifteen stories about ordinary people in Dublin at moments when they see their lives clearly.
A Portrait of the Artist as a Young Man|Joyce, James|1916|en|roman|Stephen Dedalus grows up in Ireland and breaks away from family, church and country to become an artist.
Mrs Dalloway|Woolf, Virginia|1925|en|roman|One day in London as Clarissa Dalloway prepares a party and a former soldier struggles with his memories.
To the Lighthouse|Woolf, Virginia|1927|en|roman|A family's summer holidays on a Scottish island, and a trip to the lighthouse that takes ten years.
The Great Gatsby|Fitzgerald, F. Scott|1925|en|roman|A mysterious millionaire throws huge parties on Long Island to win back the woman he once loved.
The Hunchback of Notre-Dame|Hugo, Victor|1831|fr|historisch|Le sonneur bossu de Notre-Dame aime en secret la belle Esmeralda dans le Paris du quinzième siècle.
Les Misérables|Hugo, Victor|1862|fr|roman|Un ancien forçat, Jean Valjean, cherche à faire le bien tandis qu'un inspecteur le poursuit sans relâche.
Les Trois Mousquetaires|Dumas, Alexandre|1844|fr|avontuur|Le jeune d'Artagnan rejoint Athos, Porthos et Aramis et défend l'honneur de la reine.
Le Comte de Monte-Cristo|Dumas, Alexandre|1844|fr|avontuur|Trahi et emprisonné, Edmond Dantès s'évade, trouve un trésor et prépare sa vengeance.
Vingt mille lieues sous les mers|Verne, Jules|1870|fr|sciencefiction|Le professeur Aronnax voyage à bord du Nautilus, le sous-marin du mystérieux capitaine Nemo.
Le Tour du monde en quatre-vingts jours|Verne, Jules|1872|fr|avontuur|Phileas Fogg parie qu'il fera le tour du monde en quatre-vingts jours avec son domestique Passepartout.
Voyage au centre de la Terre|Verne, Jules|1864|fr|sciencefiction|Un professeur, son neveu et un guide descendent dans un volcan islandais vers le centre de la Terre.
De la Terre à la Lune|Verne, Jules|1865|fr|sciencefiction|Les membres d'un club d'artilleurs construisent un canon géant pour envoyer des hommes vers la Lune.
L'Île mystérieuse|Verne, Jules|1875|fr|avontuur|Des prisonniers s'évadent en ballon et échouent sur une île inconnue où ils doivent tout reconstruire.
Michel Strogoff|Verne, Jules|1876|fr|avontuur|Un courrier du tsar traverse la Sibérie en pleine révolte pour porter un message capital.
Madame Bovary|Flaubert, Gustave|1857|fr|roman|L'épouse d'un médecin de campagne rêve d'une vie romantique et se ruine dans ses illusions.
Le Père Goriot|Balzac, Honoré de|1835|fr|roman|Dans une pension parisienne, un vieil homme sacrifie tout pour ses filles ingrates.
Eugénie Grandet|Balzac, Honoré de|1833|fr|roman|La fille d'un avare de province aime son cousin et découvre la dureté de son père.
Germinal|Zola, Émile|1885|fr|roman|Un jeune ouvrier arrive dans une ville minière du Nord et mène une grève contre la misère.
Au Bonheur des Dames|Zola, Émile|1883|fr|roman|Une jeune vendeuse arrive à Paris au moment où un grand magasin dévore les petits commerces.
Bel-Ami|Maupassant, Guy de|1885|fr|roman|Un jeune homme sans scrupules grimpe dans la société parisienne grâce au journalisme et aux femmes.
Boule de suif|Maupassant, Guy de|1880|fr|verhalen|Pendant la guerre de 1870, les voyageurs d'une diligence profitent d'une femme qu'ils méprisent.
Le Rouge et le Noir|Stendhal|1830|fr|roman|Julien Sorel, fils de charpentier, rêve de gloire et se sert de l'amour pour monter dans le monde.
Candide|Voltaire|1759|fr|humor|Un jeune homme naïf découvre les malheurs du monde en cherchant la preuve que tout est pour le mieux.
Le Malade imaginaire|Molière|1673|fr|toneel|Un homme qui se croit toujours malade veut marier sa fille à un médecin pour se soigner gratuitement.
L'Avare|Molière|1668|fr|toneel|Harpagon aime son argent plus que ses enfants et tout le monde finit par se moquer de lui.
Phèdre|Racine, Jean|1677|fr|toneel|La reine Phèdre brûle d'un amour interdit pour son beau-fils, et la passion mène à la catastrophe.
Sans famille|Malot, Hector|1878|fr|jeugd|Le petit Rémi, vendu à un musicien ambulant, parcourt la France avec un singe et des chiens savants.
Le Fantôme de l'Opéra|Leroux, Gaston|1910|fr|griezel|Un génie masqué hante les souterrains de l'Opéra de Paris et veut faire de Christine une grande chanteuse.
Le Mystère de la chambre jaune|Leroux, Gaston|1907|fr|detective|Une jeune femme est attaquée dans une chambre fermée de l'intérieur et un jeune reporter mène l'enquête.
Arsène Lupin, gentleman-cambrioleur|Leblanc, Maurice|1907|fr|detective|Les aventures du voleur le plus élégant de France, qui se moque de la police avec panache.
Le Grand Meaulnes|Alain-Fournier|1913|fr|roman|Un adolescent découvre par hasard un domaine mystérieux et une jeune fille qu'il cherchera toute sa vie.
Cyrano de Bergerac|Rostand, Edmond|1897|fr|toneel|Un poète au grand nez écrit des lettres d'amour pour un autre à la femme qu'il aime en secret.
Lettres de mon moulin|Daudet, Alphonse|1869|fr|verhalen|Des récits tendres et drôles de Provence, de la chèvre de monsieur Seguin au curé de Cucugnan.
Histoire d'un conscrit de 1813|Erckmann, Émile; Chatrian, Alexandre|1864|fr|historisch|Un jeune horloger d'Alsace est enrôlé dans l'armée de Napoléon et découvre l'horreur de la guerre.
Les Malheurs de Sophie|Ségur, Sophie de|1858|fr|jeugd|Une petite fille curieuse et désobéissante fait bêtise sur bêtise et en apprend les conséquences.
Carmen|Mérimée, Prosper|1845|fr|verhalen|Un soldat s'éprend d'une bohémienne libre et indomptable à Séville, pour son malheur.
Germinie Lacerteux|Goncourt, Edmond de; Goncourt, Jules de|1865|fr|roman|Une servante dévouée mène en secret une vie de misère et de passion à Paris.
La Mare au diable|Sand, George|1846|fr|roman|Un veuf laboureur part chercher une nouvelle épouse et se perd dans la forêt avec une jeune bergère.
Die Leiden des jungen Werthers|Goethe, Johann Wolfgang von|1774|de|roman|In Briefen erzählt ein junger Mann von seiner unglücklichen Liebe zu Lotte, die einem anderen versprochen ist.
Faust|Goethe, Johann Wolfgang von|1808|de|toneel|Der Gelehrte Faust schließt einen Pakt mit Mephisto, um das Leben in seiner Fülle zu erfahren.
Die Räuber|Schiller, Friedrich|1781|de|toneel|Zwei ungleiche Brüder, ein Intrigant und ein Räuberhauptmann, kämpfen um das Erbe ihres Vaters.
Wilhelm Tell|Schiller, Friedrich|1804|de|toneel|Ein Schweizer Jäger widersetzt sich dem Vogt und wird zum Helden eines Freiheitskampfes.
Effi Briest|Fontane, Theodor|1895|de|roman|Eine junge Frau heiratet einen viel älteren Beamten und wird Opfer strenger gesellschaftlicher Regeln.
Der Schimmelreiter|Storm, Theodor|1888|de|griezel|Ein ehrgeiziger Deichgraf an der Nordsee kämpft gegen das Meer und gegen den Aberglauben seines Dorfes.
Die Verwandlung|Kafka, Franz|1915|de|verhalen|Gregor Samsa erwacht eines Morgens als riesiges Insekt, und seine Familie weiß nicht, was tun.
Der Process|Kafka, Franz|1925|de|roman|Josef K. wird eines Morgens verhaftet, ohne dass ihm jemand sagt, was er getan haben soll.
Woyzeck|Büchner, Georg|1879|de|toneel|Ein armer Soldat wird von Vorgesetzten gedemütigt und von Eifersucht in den Wahnsinn getrieben.
Michael Kohlhaas|Kleist, Heinrich von|1810|de|historisch|Ein rechtschaffener Pferdehändler wird um sein Recht betrogen und wird selbst zum Gesetzlosen.
Die Judenbuche|Droste-Hülshoff, Annette von|1842|de|detective|In einem westfälischen Dorf geschieht ein Mord unter einer Buche, der erst Jahre später gesühnt wird.
Kinder- und Hausmärchen|Grimm, Jacob; Grimm, Wilhelm|1812|de|sprookje|Die berühmte Sammlung mit Rotkäppchen, Hänsel und Gretel, Schneewittchen und vielen anderen Märchen.
Heidi|Spyri, Johanna|1880|de|jeugd|Ein Waisenmädchen lebt glücklich bei seinem Großvater in den Alpen, bis es nach Frankfurt muss.
Winnetou I|May, Karl|1893|de|avontuur|Ein deutscher Landvermesser im Wilden Westen wird Blutsbruder des Apachenhäuptlings Winnetou.
Max und Moritz|Busch, Wilhelm|1865|de|humor|Zwei freche Jungen spielen ihren Nachbarn sieben böse Streiche, in Versen und Bildern erzählt.
Nathan der Weise|Lessing, Gotthold Ephraim|1779|de|toneel|Ein jüdischer Kaufmann in Jerusalem erzählt die Ringparabel über die drei großen Religionen.
Aus dem Leben eines Taugenichts|Eichendorff, Joseph von|1826|de|roman|Ein junger Müllerssohn zieht mit seiner Geige in die Welt und erlebt heitere Abenteuer bis nach Rom.
Peter Schlemihls wundersame Geschichte|Chamisso, Adelbert von|1814|de|sprookje|Ein junger Mann verkauft seinen Schatten an einen grauen Herrn und bereut es bitter.
Der Sandmann|Hoffmann, E.T.A.|1816|de|griezel|Ein Student glaubt, dass ein unheimlicher Händler der Sandmann aus seiner Kindheit ist.
Schachnovelle|Zweig, Stefan|1942|de|verhalen|Auf einem Schiff nach Buenos Aires spielt ein geheimnisvoller Fremder Schach gegen den Weltmeister.
Traumnovelle|Schnitzler, Arthur|1926|de|verhalen|Ein Wiener Arzt irrt nach einem Geständnis seiner Frau eine Nacht lang durch eine rätselhafte Stadt.
Buch der Lieder|Heine, Heinrich|1827|de|poezie|Gedichte über Liebe, Sehnsucht und Spott, darunter das berühmte Lied von der Loreley.
Der kleine Häwelmann|Storm, Theodor|1849|de|sprookje|Ein kleiner Junge fährt nachts in seinem Rollbett durch die Stadt und bis zum Himmel hinauf.
Anna Karenina|Tolstoj, Lev|1878|ru|roman|Een getrouwde vrouw in Sint-Petersburg kiest voor haar liefde voor een officier en verliest alles.
Oorlog en vrede|Tolstoj, Lev|1869|ru|historisch|Russische families beleven de oorlogen tegen Napoleon, met liefde, verlies en de brand van Moskou.
Misdaad en straf|Dostojevski, Fjodor|1866|ru|roman|Een arme student pleegt een moord om te bewijzen dat hij boven de wet staat, en wordt door zijn geweten gekweld.
De gebroeders Karamazov|Dostojevski, Fjodor|1880|ru|roman|Drie broers en hun vader, een moord en de grote vragen over God, vrijheid en schuld.
De idioot|Dostojevski, Fjodor|1869|ru|roman|Een goedhartige prins keert terug naar Rusland en raakt verstrikt in de hartstochten van anderen.
De kersentuin|Tsjechov, Anton|1904|ru|toneel|Een adellijke familie moet haar geliefde kersentuin verkopen en kan niet kiezen tussen verleden en toekomst.
Dode zielen|Gogol, Nikolaj|1842|ru|humor|Een sluwe reiziger koopt overleden lijfeigenen op papier en trekt zo door het Russische platteland.
Vaders en zonen|Toergenjev, Ivan|1862|ru|roman|Een jonge nihilist botst met de oudere generatie tijdens een zomer op het platteland.
Jevgeni Onegin|Poesjkin, Aleksandr|1833|ru|poezie|Een roman in verzen over een verveelde dandy die de liefde van de jonge Tatjana afwijst.
Don Quichot|Cervantes, Miguel de|1605|es|humor|Een edelman die te veel ridderromans heeft gelezen trekt met zijn schildknaap Sancho Panza de wereld in.
Pinokkio|Collodi, Carlo|1883|it|jeugd|Een houten pop die tot leven komt moet leren eerlijk te zijn, anders groeit zijn neus.
Hart|Amicis, Edmondo de|1886|it|jeugd|Het dagboek van een schooljongen in Turijn, vol verhalen over moed, vriendschap en plicht.
De goddelijke komedie|Dante Alighieri|1320|it|poezie|De dichter reist door hel, vagevuur en hemel, geleid door Vergilius en later door Beatrice.
De verloofden|Manzoni, Alessandro|1827|it|historisch|Twee jonge geliefden in Lombardije worden door een machtige heer gescheiden en door pest en oorlog op de proef gesteld.
Sprookjes|Andersen, Hans Christian|1835|da|sprookje|Het lelijke jonge eendje, de kleine zeemeermin en de nieuwe kleren van de keizer, en vele andere sprookjes.
Een poppenhuis|Ibsen, Henrik|1879|no|toneel|Nora lijkt een zorgeloze echtgenote, tot een geheim uit het verleden haar huwelijk op zijn kop zet.
Peer Gynt|Ibsen, Henrik|1867|no|toneel|Een fantast en leugenaar reist de wereld rond en zoekt wie hij werkelijk is.
Honger|Hamsun, Knut|1890|no|roman|Een arme schrijver dwaalt hongerig door Kristiania en houdt zijn trots boven alles.
Freule Julie|Strindberg, August|1888|sv|toneel|Op midzomernacht speelt een adellijke jonge vrouw een gevaarlijk spel met de knecht van haar vader.
Nils Holgerssons wonderbare reis|Lagerlöf, Selma|1906|sv|jeugd|Een ondeugende jongen wordt klein getoverd en vliegt met de wilde ganzen over heel Zweden.
Ilias|Homerus|-750|el|poezie|Het epos over de woede van Achilles in het tiende jaar van de oorlog om Troje.
Odyssee|Homerus|-700|el|avontuur|Odysseus zwerft tien jaar over zee voordat hij eindelijk thuiskomt op Ithaka.
Antigone|Sofokles|-441|el|toneel|Antigone begraaft haar broer tegen het bevel van de koning in en kiest voor haar geweten.
Metamorfosen|Ovidius|8|la|poezie|Mythen over gedaanteverwisselingen, van Daphne die een boom wordt tot Icarus die te dicht bij de zon vliegt.
Romeo and Juliet|Shakespeare, William|1597|en|toneel|Two young lovers from feuding families in Verona marry in secret, with tragic consequences.
Hamlet|Shakespeare, William|1603|en|toneel|The prince of Denmark learns from his father's ghost that he was murdered and hesitates to take revenge.
Macbeth|Shakespeare, William|1623|en|toneel|Spurred on by three witches and his wife, a Scottish general murders his king to take the crown.
A Midsummer Night's Dream|Shakespeare, William|1600|en|toneel|Lovers, workmen and fairies get mixed up in an enchanted forest near Athens.
The Tempest|Shakespeare, William|1623|en|toneel|A magician on a lonely island raises a storm to bring his old enemies to him.
Songs of Innocence and of Experience|Blake, William|1794|en|poezie|Short, clear poems that show the world through the eyes of a child and of an adult.
Leaves of Grass|Whitman, Walt|1855|en|poezie|Free verse that celebrates the body, democracy and the ordinary people of America.
Poems|Dickinson, Emily|1890|en|poezie|Short poems about nature, death and eternity, full of dashes and surprising images.
Gitanjali|Tagore, Rabindranath|1912|en|poezie|Song offerings of a poet to the divine, simple and full of light.
The Prophet|Gibran, Kahlil|1923|en|filosofie|A wise man about to sail home speaks to the people of a city about love, work, children and freedom.
Utopia|More, Thomas|1516|en|filosofie|A traveller describes an island where there is no private property and everyone works for the common good.
The Origin of Species|Darwin, Charles|1859|en|nonfictie|Darwin explains how species change over time through natural selection.
The Voyage of the Beagle|Darwin, Charles|1839|en|nonfictie|The young naturalist's journal of five years at sea, from the Galápagos to the coast of Patagonia.
Het manifest van de communistische partij|Marx, Karl; Engels, Friedrich|1848|de|filosofie|Een kort en fel pamflet over klassenstrijd dat de geschiedenis van de twintigste eeuw mee vormde.
Het dagboek van een landjonker|Toergenjev, Ivan|1852|ru|verhalen|Schetsen van een jager die door het Russische platteland trekt en het leven van boeren en heren beschrijft.
De reis om de wereld in tachtig dagen|Verne, Jules|1873|nl|avontuur|De Nederlandse vertaling van het beroemde verhaal over de weddenschap van Phileas Fogg.
Robinson Crusoë|Defoe, Daniel|1721|nl|avontuur|Een oude Nederlandse vertaling van het verhaal van de schipbreukeling op het onbewoonde eiland.
De zoon van Dik Trom|Kieviet, Cornelis Johannes|1928|nl|jeugd|Verhalen over de zoon van Dik Trom, die net zo ondernemend is als zijn vader.
Kees de jongen|Thijssen, Theo|1923|nl|jeugd|Een Amsterdamse jongen droomt zich een held en is verliefd op Rosa, maar thuis gaat het niet goed.
Het taaie ongerief|Thijssen, Theo|1926|nl|nonfictie|Een schoolmeester vertelt over zijn jaren in het onderwijs, met humor en liefde voor zijn leerlingen.
De boeken der kleine zielen|Couperus, Louis|1901|nl|roman|De familie Van Lowe, verdeeld en nieuwsgierig, draait rond een moeder die iedereen bijeen wil houden.
Fidessa|Couperus, Louis|1899|nl|sprookje|Een kort en droomachtig verhaal over een vrouw die liefde en schoonheid zoekt.
Cheops|Leopold, J.H.|1915|nl|poezie|Een lang gedicht over de ziel van de farao Cheops die na zijn dood door het heelal reist.
Vergeten liedjes|Boutens, P.C.|1909|nl|poezie|Muzikale gedichten over licht, water en het stille geluk van de ziel.
De bruidsdagen|Robbers, Herman|1909|nl|roman|Een jong stel bereidt de bruiloft voor terwijl families en vrienden hun eigen verwachtingen hebben.
De Arme Edelman|Conscience, Hendrik|1851|nl|roman|Een verarmde edelman en zijn dochter houden schijn op in een Vlaams kasteel, terwijl hun geld op is.
Sneeuwwitje en andere sprookjes|Grimm, Jacob; Grimm, Wilhelm|1880|nl|sprookje|Een Nederlandse keuze uit de sprookjes van de gebroeders Grimm, voor voorlezen en zelf lezen.
Eva|Bruggen, Carry van|1927|nl|roman|Een vrouw denkt in losse herinneringen en gedachten na over haar jeugd, haar huwelijk en haar vrijheid.
Heleen|Bruggen, Carry van|1913|nl|roman|Een gevoelig meisje groeit op tot een vrouw die haar eigen gedachten niet wil opgeven.
Mathilde|Kloos, Willem|1885|nl|poezie|Sonnetten van de voorman van de Tachtigers, over de ziel, de schoonheid en de eenzaamheid van de dichter.
Verzen|Perk, Jacques|1882|nl|poezie|De gedichten van een jong gestorven dichter, met de beroemde sonnettenkrans over Mathilde.
Oorlog|Robbers, Herman|1915|nl|roman|Een Hollandse familie beleeft de onrustige eerste maanden van de Grote Oorlog vanuit het neutrale Nederland.
Paradise Lost|Milton, John|1667|en|poezie|The fall of the rebel angels and the expulsion of Adam and Eve from Paradise, in blank verse.
The Pilgrim's Progress|Bunyan, John|1678|en|filosofie|Christian leaves the City of Destruction and travels through dangers and temptations to the Celestial City.
Vanity Fair|Thackeray, William Makepeace|1848|en|humor|Clever, poor Becky Sharp and gentle Amelia Sedley make their way through English society.
North and South|Gaskell, Elizabeth|1855|en|roman|A clergyman's daughter from the south moves to an industrial northern town and clashes with a mill owner.
Cranford|Gaskell, Elizabeth|1853|en|humor|The ladies of a small English town live by their own gentle rules until the modern world arrives.
The Turn of the Screw|James, Henry|1898|en|griezel|A governess in a lonely country house becomes convinced that the two children in her care see ghosts.
Washington Square|James, Henry|1880|en|roman|A shy heiress in New York must choose between her stern father and a charming suitor.
The Age of Innocence|Wharton, Edith|1920|en|roman|A New York lawyer engaged to a proper young woman falls in love with her unconventional cousin.
Ethan Frome|Wharton, Edith|1911|en|roman|A poor farmer in snowy New England is torn between his sick wife and her young cousin.
The Red Badge of Courage|Crane, Stephen|1895|en|historisch|A young soldier in the American Civil War runs from his first battle and struggles with his fear.
The Awakening|Chopin, Kate|1899|en|roman|During a summer on the Gulf Coast a young wife and mother discovers her own desires.
Sons and Lovers|Lawrence, D.H.|1913|en|roman|The son of a miner grows up torn between his possessive mother and the women he loves.
A Room with a View|Forster, E.M.|1908|en|roman|A young Englishwoman on holiday in Florence meets a free-spirited young man and must choose her own way.
Howards End|Forster, E.M.|1910|en|roman|Two idealistic sisters, a wealthy businessman and a poor clerk meet over the fate of a country house.
The Scarlet Pimpernel|Orczy, Emma|1905|en|avontuur|An English baronet who seems a fool secretly rescues French aristocrats from the guillotine.
The Prisoner of Zenda|Hope, Anthony|1894|en|avontuur|An Englishman who looks like the king of Ruritania takes his place to save the throne.
Three Men in a Boat|Jerome, Jerome K.|1889|en|humor|Three friends and a dog take a boating holiday on the Thames, and everything goes wrong.
The Riddle of the Sands|Childers, Erskine|1903|en|detective|Two young Englishmen sailing among the Frisian islands discover German plans for an invasion.
Anne of the Island|Montgomery, L.M.|1915|en|jeugd|Anne goes to college in the city, makes new friends and learns what she wants from love.
Pollyanna|Porter, Eleanor H.|1913|en|jeugd|An orphan girl plays the glad game and changes the lives of the people in her aunt's town.
Rebecca of Sunnybrook Farm|Wiggin, Kate Douglas|1903|en|jeugd|A lively girl goes to live with her two strict aunts and wins everyone over with her imagination.
Daddy-Long-Legs|Webster, Jean|1912|en|jeugd|An orphan sent to college by an unknown benefactor writes him letters about her new life.
The Story of Doctor Dolittle|Lofting, Hugh|1920|en|jeugd|A kind doctor learns to speak with animals and travels to Africa to cure the sick monkeys.
The Velveteen Rabbit|Williams, Margery|1922|en|jeugd|A toy rabbit learns that being loved by a child is what makes a toy real.
The Tale of Peter Rabbit|Potter, Beatrix|1902|en|jeugd|A naughty young rabbit sneaks into Mr McGregor's garden and barely escapes.
The Book of Dragons|Nesbit, E.|1900|en|sprookje|Funny and surprising stories about dragons who turn up in the most ordinary places.
Bleak House|Dickens, Charles|1853|en|roman|A never-ending lawsuit in the Court of Chancery touches the lives of rich and poor across England.
Hard Times|Dickens, Charles|1854|en|roman|In an industrial town, a schoolmaster who only believes in facts learns what he has taken from his children.
The Mayor of Casterbridge|Hardy, Thomas|1886|en|roman|A man who sold his wife at a fair in his youth becomes mayor, but his past catches up with him.
Around the World in Eighty Days|Verne, Jules|1873|en|avontuur|The English translation of the wager of Phileas Fogg and his journey against the clock.
Journey to the Centre of the Earth|Verne, Jules|1871|en|sciencefiction|The English translation of the descent through an Icelandic volcano into the depths of the Earth.
Le Petit Chose|Daudet, Alphonse|1868|fr|roman|L'histoire d'un garçon timide et pauvre qui devient surveillant de collège puis rêve de devenir poète.
Tartarin de Tarascon|Daudet, Alphonse|1872|fr|humor|Un bourgeois de Provence vantard part chasser le lion en Algérie et revient en héros malgré lui.
Thérèse Raquin|Zola, Émile|1867|fr|roman|Une jeune femme et son amant commettent un crime et sont ensuite hantés par leur culpabilité.
L'Assommoir|Zola, Émile|1877|fr|roman|Une blanchisseuse parisienne lutte pour une vie honnête tandis que l'alcool ronge son entourage.
Une vie|Maupassant, Guy de|1883|fr|roman|Une jeune Normande quitte le couvent pleine d'espoir et découvre les déceptions de la vie.
Le Horla|Maupassant, Guy de|1887|fr|griezel|Un homme sent qu'un être invisible vit chez lui et boit son eau la nuit, et il perd peu à peu la raison.
La Chartreuse de Parme|Stendhal|1839|fr|roman|Un jeune noble italien, admirateur de Napoléon, vit des aventures à Waterloo et à la cour de Parme.
Notre-Dame de Paris|Hugo, Victor|1831|fr|historisch|Le roman original du sonneur de cloches Quasimodo, de la bohémienne et de la cathédrale.
Vingt ans après|Dumas, Alexandre|1845|fr|avontuur|Vingt ans plus tard, les quatre mousquetaires se retrouvent dans des camps opposés pendant la Fronde.
La Tulipe noire|Dumas, Alexandre|1850|fr|historisch|À Haarlem, un jeune botaniste emprisonné cultive une tulipe noire avec l'aide de la fille du geôlier.
Les Enfants du capitaine Grant|Verne, Jules|1868|fr|avontuur|Un message dans une bouteille lance une expédition autour du monde à la recherche d'un capitaine disparu.
Cinq semaines en ballon|Verne, Jules|1863|fr|avontuur|Trois voyageurs traversent l'Afrique en ballon au-dessus des déserts, des lacs et des forêts.
Le Tour de la France par deux enfants|Bruno, G.|1877|fr|jeugd|Deux frères orphelins traversent la France et découvrent ses régions, ses métiers et ses habitants.
Die Elixiere des Teufels|Hoffmann, E.T.A.|1815|de|griezel|Ein Mönch trinkt von einem teuflischen Elixier und verstrickt sich in Schuld und Doppelgängerei.
Emilia Galotti|Lessing, Gotthold Ephraim|1772|de|toneel|Ein Prinz begehrt eine Bürgerstochter, und ihr Vater sieht nur einen schrecklichen Ausweg.
Kabale und Liebe|Schiller, Friedrich|1784|de|toneel|Der Sohn eines Präsidenten liebt die Tochter eines Musikers, doch Intrigen zerstören das Paar.
Der grüne Heinrich|Keller, Gottfried|1855|de|roman|Ein junger Schweizer will Maler werden und lernt auf Umwegen, wer er wirklich ist.
Kleider machen Leute|Keller, Gottfried|1874|de|humor|Ein armer Schneider wird wegen seines feinen Mantels für einen Grafen gehalten.
Immensee|Storm, Theodor|1849|de|roman|Ein alter Mann erinnert sich an seine Jugendliebe Elisabeth, die einen anderen heiratete.
Zwerg Nase|Hauff, Wilhelm|1826|de|sprookje|Ein Junge wird von einer Hexe in einen häßlichen Zwerg verwandelt und wird ein berühmter Koch.
Das kalte Herz|Hauff, Wilhelm|1827|de|sprookje|Ein armer Köhler im Schwarzwald tauscht sein Herz gegen einen Stein und wird reich, aber nicht glücklich.
Frühlings Erwachen|Wedekind, Frank|1891|de|toneel|Jugendliche in einer strengen Kleinstadt suchen Antworten, die ihnen die Erwachsenen verweigern.
Der Untertan|Mann, Heinrich|1918|de|roman|Diederich Heßling buckelt nach oben und tritt nach unten im Deutschen Kaiserreich.
Das Dschungelbuch|Kipling, Rudyard|1898|de|jeugd|Die deutsche Übersetzung der Geschichten von Mogli und den Tieren des Dschungels.
De mantel|Gogol, Nikolaj|1842|ru|verhalen|Een arme ambtenaar spaart voor een nieuwe jas en verliest alles wanneer die wordt gestolen.
De dame met het hondje|Tsjechov, Anton|1899|ru|verhalen|In een badplaats aan de Zwarte Zee begint een vakantieliefde die geen van beiden kan vergeten.
De kapiteinsdochter|Poesjkin, Aleksandr|1836|ru|historisch|Een jonge officier in een afgelegen fort raakt verstrikt in de opstand van Poegatsjov.
Oom Wanja|Tsjechov, Anton|1899|ru|toneel|Op een landgoed beseffen mensen dat hun leven aan hen voorbij is gegaan.
Lazarillo de Tormes|Anoniem|1554|es|humor|Een arme jongen dient de ene meester na de andere en leert dat sluwheid de enige manier is om te overleven.
Decamerone|Boccaccio, Giovanni|1353|it|verhalen|Tien jongeren ontvluchten de pest in Florence en vertellen elkaar tien dagen lang verhalen.
De avonturen van Tijl Uilenspiegel|Coster, Charles de|1867|nl|historisch|De grappenmaker Tijl trekt door Vlaanderen tijdens de opstand tegen Spanje.
Reinaert de Vos|Anoniem|1260|nl|humor|De sluwe vos Reinaert wordt aan het hof van koning Nobel aangeklaagd en praat zich telkens weer vrij.
Karel ende Elegast|Anoniem|1270|nl|historisch|Karel de Grote gaat op bevel van een engel 's nachts uit stelen en ontdekt zo een samenzwering.
Mariken van Nieumeghen|Anoniem|1515|nl|toneel|Een meisje uit Nijmegen leeft zeven jaar met de duivel en vindt uiteindelijk vergeving.
Elckerlijc|Anoniem|1495|nl|toneel|Wanneer de Dood hem roept, merkt Elckerlijc dat alleen zijn Deugden hem willen vergezellen.
Beatrijs|Anoniem|1374|nl|poezie|Een non verlaat het klooster voor de liefde, en Maria neemt jarenlang haar plaats in.
Van den vos Reynaerde|Willem die Madocke maecte|1260|nl|humor|De oorspronkelijke middeleeuwse versie van het dierenverhaal over de listige vos.
De nachtbruid|Eeden, Frederik van|1909|nl|roman|Een man vertelt over zijn leven en zijn dromen, waarin een geheimzinnige bruid hem 's nachts blijft roepen.
Beowulf|Anoniem|1000|en|poezie|The old English epic of a hero who fights the monster Grendel, its mother and at last a dragon.
)TBX";

QList<TBXDemoCatalogue::Title> parseTitles()
{
    QList<TBXDemoCatalogue::Title> result;
    const QStringList lines = QString::fromUtf8(kTitles).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList f = line.split(QLatin1Char('|'));
        if (f.size() != 6)
            continue;
        result.append({f.at(0), f.at(1), f.at(2), f.at(3), f.at(4), f.at(5)});
    }
    return result;
}

} // namespace

const QList<TBXDemoCatalogue::Title> &TBXDemoCatalogue::titles()
{
    static const QList<Title> list = parseTitles();
    return list;
}

int TBXDemoCatalogue::schoolTitleCount()
{
    return qMin(240, int(titles().size()));
}

QString TBXDemoCatalogue::genreName(const QString &genre)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("roman"), QStringLiteral("Psychologische roman")},
        {QStringLiteral("jeugd"), QStringLiteral("Jeugdroman")},
        {QStringLiteral("humor"), QStringLiteral("Humor")},
        {QStringLiteral("sprookje"), QStringLiteral("Sprookjes")},
        {QStringLiteral("historisch"), QStringLiteral("Historische roman")},
        {QStringLiteral("avontuur"), QStringLiteral("Avonturenroman")},
        {QStringLiteral("detective"), QStringLiteral("Detective")},
        {QStringLiteral("griezel"), QStringLiteral("Griezelverhaal")},
        {QStringLiteral("sciencefiction"), QStringLiteral("Sciencefiction")},
        {QStringLiteral("toneel"), QStringLiteral("Toneel")},
        {QStringLiteral("poezie"), QStringLiteral("Poëzie")},
        {QStringLiteral("verhalen"), QStringLiteral("Verhalenbundel")},
        {QStringLiteral("filosofie"), QStringLiteral("Filosofie")},
        {QStringLiteral("nonfictie"), QStringLiteral("Natuurwetenschap")},
    };
    return names.value(genre, genre);
}

QString TBXDemoCatalogue::categoryFor(const QString &genre)
{
    if (genre == QLatin1String("poezie"))
        return QStringLiteral("Poëzie");
    if (genre == QLatin1String("toneel"))
        return QStringLiteral("Toneel");
    if (genre == QLatin1String("filosofie") || genre == QLatin1String("nonfictie"))
        return QStringLiteral("Informatief");
    if (genre == QLatin1String("jeugd") || genre == QLatin1String("sprookje"))
        return QStringLiteral("Jeugdliteratuur");
    return QStringLiteral("Fictie");
}

QString TBXDemoCatalogue::sisoCode(const Title &title)
{
    // Literature by language, as school libraries shelve it; information
    // books by subject.
    if (title.genre == QLatin1String("nonfictie"))
        return QStringLiteral("570");
    if (title.genre == QLatin1String("filosofie"))
        return QStringLiteral("100");
    static const QHash<QString, QString> literature = {
        {QStringLiteral("nl"), QStringLiteral("853")}, {QStringLiteral("en"), QStringLiteral("863")},
        {QStringLiteral("de"), QStringLiteral("873")}, {QStringLiteral("fr"), QStringLiteral("883")},
        {QStringLiteral("it"), QStringLiteral("886")}, {QStringLiteral("es"), QStringLiteral("887")},
        {QStringLiteral("ru"), QStringLiteral("891.7")}, {QStringLiteral("da"), QStringLiteral("878.1")},
        {QStringLiteral("no"), QStringLiteral("878.2")}, {QStringLiteral("sv"), QStringLiteral("878.3")},
        {QStringLiteral("el"), QStringLiteral("881")}, {QStringLiteral("la"), QStringLiteral("882")},
    };
    QString code = literature.value(title.language, QStringLiteral("850"));
    if (title.genre == QLatin1String("poezie"))
        code += QStringLiteral(".1");
    else if (title.genre == QLatin1String("toneel"))
        code += QStringLiteral(".2");
    else if (title.genre == QLatin1String("jeugd") || title.genre == QLatin1String("sprookje"))
        code += QStringLiteral(".9");
    return code;
}

QString TBXDemoCatalogue::languageName(const QString &language)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("nl"), QStringLiteral("Nederlands")}, {QStringLiteral("en"), QStringLiteral("Engels")},
        {QStringLiteral("de"), QStringLiteral("Duits")}, {QStringLiteral("fr"), QStringLiteral("Frans")},
        {QStringLiteral("it"), QStringLiteral("Italiaans")}, {QStringLiteral("es"), QStringLiteral("Spaans")},
        {QStringLiteral("ru"), QStringLiteral("Russisch")}, {QStringLiteral("da"), QStringLiteral("Deens")},
        {QStringLiteral("no"), QStringLiteral("Noors")}, {QStringLiteral("sv"), QStringLiteral("Zweeds")},
        {QStringLiteral("el"), QStringLiteral("Grieks")}, {QStringLiteral("la"), QStringLiteral("Latijn")},
    };
    return names.value(language, language);
}

QString TBXDemoCatalogue::levelFor(int index)
{
    static const QStringList levels = {QStringLiteral("Onderbouw"), QStringLiteral("Bovenbouw havo"),
                                       QStringLiteral("Bovenbouw vwo"), QStringLiteral("Alle niveaus")};
    return levels.at(index % levels.size());
}
